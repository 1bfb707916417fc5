/*
 * Implements the screen record: each ScreenHost call is turned into a ScreenEvent, appended, and
 * passed to the observer. Alerts that are shown are kept alive until they are dismissed. The
 * queries start at the window's root, follow presented screens and the tops of navigation stacks
 * to the front screen, and then look for its list, buttons or search there.
 */
#include "platform/ui/ScreenRecord.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/ui/SearchContent.h"

namespace velmo::ui {

namespace {

// A null entry becomes "", so the names still line up by index with the screens.
std::vector<std::string> classNames(const std::vector<std::shared_ptr<ViewController>>& screens) {
    std::vector<std::string> names;
    for (const auto& screen : screens)
        names.push_back(screen ? screen->className() : "");
    return names;
}

// The screen presented over `screen` or over one of the screens it shows.
std::shared_ptr<ViewController> presentedOver(const ViewController& screen) {
    // The screen's own presentation wins; then each stacked screen is asked from the top down;
    // then each child is searched depth-first.
    if (auto presented = screen.presentedViewController())
        return presented;
    if (auto* nav = dynamic_cast<const NavigationController*>(&screen)) {
        const auto& stack = nav->viewControllers();
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            if (auto presented = (*it)->presentedViewController())
                return presented;
        }
    }
    for (const auto& child : screen.childScreens()) {
        if (!child)
            continue;
        if (auto presented = presentedOver(*child))
            return presented;
    }
    return nullptr;
}

// The screen's own list is checked at every depth, but children are searched only while depth is
// at most 8. So at most ten levels, depths 0 to 9, are looked at.
ListContent* listOf(ViewController& screen, int depth = 0) {
    if (auto* list = screen.listContent())
        return list;
    if (depth > 8)
        return nullptr;
    for (const auto& child : screen.childScreens()) {
        if (!child)
            continue;
        if (auto* list = listOf(*child, depth + 1))
            return list;
    }
    return nullptr;
}

ScreenEvent makeEvent(ScreenEvent::Kind kind, ViewController* container, ViewController* screen,
                      bool animated = false) {
    ScreenEvent event;
    event.kind = kind;
    event.animated = animated;
    // A null container or screen leaves its field empty, so describe() leaves it out.
    if (container)
        event.container = container->className();
    if (screen) {
        event.screen = screen->className();
        event.title = screen->title;
    }
    return event;
}

}  // namespace

void ScreenRecord::record(ScreenEvent event) {
    events_.push_back(std::move(event));
    if (observer_) {
        // The observer is copied before the call, so an observer that replaces itself through
        // setEventObserver does not destroy the function that is running.
        auto observer = observer_;
        observer(events_.back());
    }
}

void ScreenRecord::setEventObserver(std::function<void(const ScreenEvent&)> observer) {
    observer_ = std::move(observer);
}

std::vector<ScreenEvent> ScreenRecord::eventsOfKind(ScreenEvent::Kind kind) const {
    std::vector<ScreenEvent> matching;
    for (const auto& event : events_) {
        if (event.kind == kind)
            matching.push_back(event);
    }
    return matching;
}

void ScreenRecord::windowShown(Window& window) {
    record(makeEvent(ScreenEvent::Kind::WindowShown, nullptr, window.rootViewController().get()));
}

void ScreenRecord::rootChanged(Window& window) {
    record(makeEvent(ScreenEvent::Kind::RootChanged, nullptr, window.rootViewController().get()));
}

void ScreenRecord::pushed(NavigationController& nav, ViewController& screen, bool animated) {
    auto event = makeEvent(ScreenEvent::Kind::Pushed, &nav, &screen, animated);
    // The stack is copied at the time of the call, so each event keeps the stack as it was then.
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void ScreenRecord::popped(NavigationController& nav, ViewController& screen, bool animated) {
    auto event = makeEvent(ScreenEvent::Kind::Popped, &nav, &screen, animated);
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void ScreenRecord::stackReplaced(NavigationController& nav) {
    // The screen field is the stack's new top; an empty stack leaves it empty.
    auto event = makeEvent(ScreenEvent::Kind::StackReplaced, &nav, nav.topViewController().get());
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void ScreenRecord::navigationBarChanged(NavigationController& nav) {
    auto event = makeEvent(ScreenEvent::Kind::NavigationBarChanged, &nav, nullptr);
    // The bar's state travels in the message field as "hidden" or "shown".
    event.message = nav.navigationBarHidden() ? "hidden" : "shown";
    record(std::move(event));
}

void ScreenRecord::presented(ViewController& presenter, ViewController& screen, bool animated) {
    record(makeEvent(ScreenEvent::Kind::Presented, &presenter, &screen, animated));
}

void ScreenRecord::dismissed(ViewController& presenter, ViewController& screen, bool animated) {
    record(makeEvent(ScreenEvent::Kind::Dismissed, &presenter, &screen, animated));
}

namespace {

ScreenEvent alertEvent(ScreenEvent::Kind kind, const Alert& alert) {
    ScreenEvent event;
    event.kind = kind;
    event.title = alert.title;
    event.message = alert.message;
    event.buttons = alert.buttons;
    return event;
}

}  // namespace

void ScreenRecord::alertShown(Alert& alert) {
    // Holding a shared pointer keeps the alert alive while it is on screen. An alert owned in any
    // other way is only logged, and its event is still recorded.
    if (auto owned = alert.weak_from_this().lock()) {
        alerts_.push_back(std::move(owned));
    } else {
        platform::log("screen record: an alert not held by a shared_ptr cannot be kept on screen");
    }
    record(alertEvent(ScreenEvent::Kind::AlertShown, alert));
}

void ScreenRecord::alertDismissed(Alert& alert, int buttonIndex) {
    // Keep the alert alive until the event is recorded: it may be the last
    // reference.
    std::shared_ptr<Alert> keep;
    // The alert is found by address. One that was never kept is still recorded as dismissed.
    auto found = std::find_if(alerts_.begin(), alerts_.end(),
                              [&](const auto& shown) { return shown.get() == &alert; });
    if (found != alerts_.end()) {
        keep = *found;
        alerts_.erase(found);
    }
    auto event = alertEvent(ScreenEvent::Kind::AlertDismissed, alert);
    event.buttonIndex = buttonIndex;
    record(std::move(event));
}

void ScreenRecord::contentChanged(ViewController& screen) {
    record(makeEvent(ScreenEvent::Kind::ContentChanged, nullptr, &screen));
}

std::shared_ptr<Alert> ScreenRecord::currentAlert() const {
    // The last alert shown is on top.
    return alerts_.empty() ? nullptr : alerts_.back();
}

bool ScreenRecord::pressAlertButton(const std::string& caption) {
    auto alert = currentAlert();
    if (!alert)
        return false;
    auto index = alert->indexOf(caption);
    // A caption the alert does not have presses nothing.
    if (!index)
        return false;
    // The local shared pointer holds the alert for the whole of this call.
    alert->dismiss(*index);
    return true;
}

std::vector<std::shared_ptr<ViewController>> ScreenRecord::navigationStack() const {
    auto root = rootScreen();
    if (!root)
        return {};
    // Only the root itself is checked; a navigation controller nested deeper counts as a single
    // screen.
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(root)) {
        return nav->viewControllers();
    }
    return {root};
}

std::vector<std::shared_ptr<ViewController>> ScreenRecord::presentedChain() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    auto screen = rootScreen();
    // Each step asks what is presented over the last screen found. For example, if the root R
    // presents A and A presents B, the chain is [A, B]. A screen that turns up again ends the
    // loop.
    while (screen) {
        screen = presentedOver(*screen);
        if (!screen || std::find(chain.begin(), chain.end(), screen) != chain.end())
            break;
        chain.push_back(screen);
    }
    return chain;
}

std::shared_ptr<ViewController> ScreenRecord::frontScreen() const {
    auto chain = presentedChain();
    auto screen = chain.empty() ? rootScreen() : chain.back();
    // Nested navigation controllers are followed down to their tops. For a presented controller
    // whose stack ends in Y, the front screen is Y. A controller with no top is itself the front
    // screen.
    while (auto nav = std::dynamic_pointer_cast<NavigationController>(screen)) {
        auto top = nav->topViewController();
        if (!top)
            break;
        screen = top;
    }
    return screen;
}

std::vector<std::string> ScreenRecord::navigationStackNames() const {
    return classNames(navigationStack());
}

std::vector<std::string> ScreenRecord::presentedChainNames() const {
    return classNames(presentedChain());
}

namespace {

SearchContent* searchOf(ViewController& screen) {
    // Unlike listOf, this looks at the screen and its direct children only, one level deep.
    if (auto* search = dynamic_cast<SearchContent*>(&screen))
        return search;
    for (const auto& child : screen.childScreens()) {
        if (auto* search = child ? dynamic_cast<SearchContent*>(child.get()) : nullptr)
            return search;
    }
    return nullptr;
}

}  // namespace

SearchContent* ScreenRecord::searchContent() const {
    // The front screen is asked first. After it, the root's navigation stack is searched from the
    // top down, so a search offered lower in the stack is still found.
    if (auto front = frontScreen()) {
        if (auto* search = searchOf(*front))
            return search;
    }
    auto stack = navigationStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto* search = *it ? searchOf(**it) : nullptr)
            return search;
    }
    return nullptr;
}

ListContent* ScreenRecord::frontList() const {
    auto screen = frontScreen();
    return screen ? listOf(*screen) : nullptr;
}

ButtonContent* ScreenRecord::frontButtons() const {
    auto screen = frontScreen();
    if (!screen)
        return nullptr;
    // The same one-level search as searchOf: the front screen, then its direct children in order.
    if (auto* buttons = dynamic_cast<ButtonContent*>(screen.get()))
        return buttons;
    for (const auto& child : screen->childScreens()) {
        if (auto* buttons = dynamic_cast<ButtonContent*>(child.get()))
            return buttons;
    }
    return nullptr;
}

std::vector<RowInfo> ScreenRecord::frontRows() const {
    std::vector<RowInfo> rows;
    auto* list = frontList();
    if (!list)
        return rows;
    // The list is asked for its counts on every pass, and each row is read in section order.
    for (int section = 0; section < list->numberOfSections(); ++section) {
        for (int row = 0; row < list->numberOfRows(section); ++row) {
            rows.push_back(list->rowInfo(section, row));
        }
    }
    return rows;
}

bool ScreenRecord::tapRow(int section, int row) {
    // Keep the screen alive while its list handles the tap.
    auto screen = frontScreen();
    auto* list = screen ? listOf(*screen) : nullptr;
    // The bounds are checked before didSelectRow, so negative or too-large indexes are refused
    // with false and nothing is tapped.
    if (!list || section < 0 || section >= list->numberOfSections() || row < 0 ||
        row >= list->numberOfRows(section)) {
        return false;
    }
    list->didSelectRow(section, row);
    return true;
}

bool ScreenRecord::tapRowTitled(const std::string& title) {
    auto screen = frontScreen();
    auto* list = screen ? listOf(*screen) : nullptr;
    if (!list)
        return false;
    for (int section = 0; section < list->numberOfSections(); ++section) {
        for (int row = 0; row < list->numberOfRows(section); ++row) {
            // The titles must match exactly, and only the first match, section by section, is
            // tapped.
            if (list->rowInfo(section, row).title == title) {
                list->didSelectRow(section, row);
                return true;
            }
        }
    }
    return false;
}

}  // namespace velmo::ui
