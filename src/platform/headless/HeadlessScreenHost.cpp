/*
 * Records every screen callback as a ScreenEvent in one ordered list, forwards each to an optional
 * observer, and keeps shown alerts alive until they are dismissed. Test queries walk the live
 * view-controller tree from rootScreen(): the chain of presented screens, the front screen, its
 * list, and taps on that list's rows. Events copy class names, titles and stacks as strings at
 * callback time, so later changes to screens leave recorded history as it was.
 */
#include "platform/headless/HeadlessScreenHost.h"

#include <algorithm>

#include "platform/Log.h"

namespace velmo::platform {

using ui::ViewController;

// Answers "?" for a value outside the listed enumerators.
const char* toString(ScreenEvent::Kind kind) {
    switch (kind) {
        case ScreenEvent::Kind::WindowShown:
            return "WindowShown";
        case ScreenEvent::Kind::RootChanged:
            return "RootChanged";
        case ScreenEvent::Kind::Pushed:
            return "Pushed";
        case ScreenEvent::Kind::Popped:
            return "Popped";
        case ScreenEvent::Kind::StackReplaced:
            return "StackReplaced";
        case ScreenEvent::Kind::NavigationBarChanged:
            return "NavigationBarChanged";
        case ScreenEvent::Kind::Presented:
            return "Presented";
        case ScreenEvent::Kind::Dismissed:
            return "Dismissed";
        case ScreenEvent::Kind::AlertShown:
            return "AlertShown";
        case ScreenEvent::Kind::AlertDismissed:
            return "AlertDismissed";
        case ScreenEvent::Kind::ContentChanged:
            return "ContentChanged";
    }
    return "?";
}

// Example: a Pushed event with container "Nav", screen "Detail" and title "Hi" reads: Pushed Nav >
// Detail "Hi". The stack and the animated flag are not shown.
std::string ScreenEvent::describe() const {
    std::string line = toString(kind);
    if (!container.empty())
        line += " " + container + " >";
    if (!screen.empty())
        line += " " + screen;
    if (!title.empty())
        line += " \"" + title + "\"";
    if (!message.empty())
        line += " \"" + message + "\"";
    if (!buttons.empty()) {
        line += " [";
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (i)
                line += "|";
            line += buttons[i];
        }
        line += "]";
    }
    // A negative index is left out, as on events that carry no button.
    if (buttonIndex >= 0)
        line += " button " + std::to_string(buttonIndex);
    return line;
}

namespace {

std::vector<std::string> classNames(const std::vector<std::shared_ptr<ViewController>>& screens) {
    std::vector<std::string> names;
    for (const auto& screen : screens)
        names.push_back(screen ? screen->className() : "");
    return names;
}

// The screen presented over `screen` or over one of the screens it shows.
std::shared_ptr<ViewController> presentedOver(const ViewController& screen) {
    // Search order: this screen's own presentation, then the navigation stack from top to bottom,
    // then child screens depth first.
    if (auto presented = screen.presentedViewController())
        return presented;
    if (auto* nav = dynamic_cast<const ui::NavigationController*>(&screen)) {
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

ui::ListContent* listOf(ViewController& screen, int depth = 0) {
    if (auto* list = screen.listContent())
        return list;
    // Children are searched only while depth is at most 8, so screens nine levels down are still
    // checked for their own list but not searched further.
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

}  // namespace

void HeadlessScreenHost::record(ScreenEvent event) {
    events_.push_back(std::move(event));
    if (observer_) {
        // A copy is called, so the observer may replace itself through setEventObserver() during
        // the call.
        auto observer = observer_;
        observer(events_.back());
    }
}

void HeadlessScreenHost::setEventObserver(std::function<void(const ScreenEvent&)> observer) {
    observer_ = std::move(observer);
}

std::vector<ScreenEvent> HeadlessScreenHost::eventsOfKind(ScreenEvent::Kind kind) const {
    std::vector<ScreenEvent> matching;
    for (const auto& event : events_) {
        if (event.kind == kind)
            matching.push_back(event);
    }
    return matching;
}

ScreenEvent HeadlessScreenHost::makeEvent(ScreenEvent::Kind kind, ViewController* container,
                                          ViewController* screen, bool animated) {
    ScreenEvent event;
    event.kind = kind;
    event.animated = animated;
    if (container)
        event.container = container->className();
    if (screen) {
        event.screen = screen->className();
        event.title = screen->title;
    }
    return event;
}

void HeadlessScreenHost::windowShown(ui::Window& window) {
    record(makeEvent(ScreenEvent::Kind::WindowShown, nullptr, window.rootViewController().get()));
}

void HeadlessScreenHost::rootChanged(ui::Window& window) {
    record(makeEvent(ScreenEvent::Kind::RootChanged, nullptr, window.rootViewController().get()));
}

void HeadlessScreenHost::pushed(ui::NavigationController& nav, ViewController& screen,
                                bool animated) {
    auto event = makeEvent(ScreenEvent::Kind::Pushed, &nav, &screen, animated);
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void HeadlessScreenHost::popped(ui::NavigationController& nav, ViewController& screen,
                                bool animated) {
    auto event = makeEvent(ScreenEvent::Kind::Popped, &nav, &screen, animated);
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void HeadlessScreenHost::stackReplaced(ui::NavigationController& nav) {
    // The event names the new top screen, which is empty when the stack is empty.
    auto event = makeEvent(ScreenEvent::Kind::StackReplaced, &nav, nav.topViewController().get());
    event.stack = classNames(nav.viewControllers());
    record(std::move(event));
}

void HeadlessScreenHost::navigationBarChanged(ui::NavigationController& nav) {
    auto event = makeEvent(ScreenEvent::Kind::NavigationBarChanged, &nav, nullptr);
    // The bar's state travels in the message field as "hidden" or "shown".
    event.message = nav.navigationBarHidden() ? "hidden" : "shown";
    record(std::move(event));
}

void HeadlessScreenHost::presented(ViewController& presenter, ViewController& screen,
                                   bool animated) {
    record(makeEvent(ScreenEvent::Kind::Presented, &presenter, &screen, animated));
}

void HeadlessScreenHost::dismissed(ViewController& presenter, ViewController& screen,
                                   bool animated) {
    record(makeEvent(ScreenEvent::Kind::Dismissed, &presenter, &screen, animated));
}

namespace {

ScreenEvent alertEvent(ScreenEvent::Kind kind, const ui::Alert& alert) {
    ScreenEvent event;
    event.kind = kind;
    event.title = alert.title;
    event.message = alert.message;
    event.buttons = alert.buttons;
    return event;
}

}  // namespace

void HeadlessScreenHost::alertShown(ui::Alert& alert) {
    // This locks only when the alert is owned by a shared_ptr; holding it here keeps it on screen.
    if (auto owned = alert.weak_from_this().lock()) {
        alerts_.push_back(std::move(owned));
    } else {
        // The event is still recorded, but currentAlert() will not return such an alert.
        log("headless screen host: an alert not held by a shared_ptr cannot be kept on screen");
    }
    record(alertEvent(ScreenEvent::Kind::AlertShown, alert));
}

void HeadlessScreenHost::alertDismissed(ui::Alert& alert, int buttonIndex) {
    // Keep the alert alive until the event is recorded: it may be the last
    // reference.
    std::shared_ptr<ui::Alert> keep;
    // Dismissing an alert that was never kept still records the event.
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

void HeadlessScreenHost::contentChanged(ViewController& screen) {
    record(makeEvent(ScreenEvent::Kind::ContentChanged, nullptr, &screen));
}

std::shared_ptr<ui::Alert> HeadlessScreenHost::currentAlert() const {
    // The newest kept alert is the current one; alerts shown later cover earlier ones.
    return alerts_.empty() ? nullptr : alerts_.back();
}

bool HeadlessScreenHost::pressAlertButton(const std::string& caption) {
    auto alert = currentAlert();
    if (!alert)
        return false;
    // An unknown caption leaves the alert showing and answers false.
    auto index = alert->indexOf(caption);
    if (!index)
        return false;
    alert->dismiss(*index);
    return true;
}

std::vector<std::shared_ptr<ViewController>> HeadlessScreenHost::navigationStack() const {
    auto root = rootScreen();
    if (!root)
        return {};
    // A navigation root answers its whole stack; any other root answers itself alone.
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
        return nav->viewControllers();
    }
    return {root};
}

std::vector<std::shared_ptr<ViewController>> HeadlessScreenHost::presentedChain() const {
    std::vector<std::shared_ptr<ViewController>> chain;
    auto screen = rootScreen();
    while (screen) {
        screen = presentedOver(*screen);
        // Stops at the first screen already in the chain, so a presentation cycle cannot loop
        // forever.
        if (!screen || std::find(chain.begin(), chain.end(), screen) != chain.end())
            break;
        chain.push_back(screen);
    }
    return chain;
}

std::shared_ptr<ViewController> HeadlessScreenHost::frontScreen() const {
    auto chain = presentedChain();
    auto screen = chain.empty() ? rootScreen() : chain.back();
    // Descends through nested navigation controllers to the innermost top screen, stopping at one
    // with an empty stack.
    while (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
        auto top = nav->topViewController();
        if (!top)
            break;
        screen = top;
    }
    return screen;
}

std::vector<std::string> HeadlessScreenHost::navigationStackNames() const {
    return classNames(navigationStack());
}

std::vector<std::string> HeadlessScreenHost::presentedChainNames() const {
    return classNames(presentedChain());
}

ui::ListContent* HeadlessScreenHost::frontList() const {
    auto screen = frontScreen();
    // Null when there is no front screen or no list within its searched depth.
    return screen ? listOf(*screen) : nullptr;
}

std::vector<ui::RowInfo> HeadlessScreenHost::frontRows() const {
    std::vector<ui::RowInfo> rows;
    auto* list = frontList();
    if (!list)
        return rows;
    // Rows come section by section, each in row order.
    for (int section = 0; section < list->numberOfSections(); ++section) {
        for (int row = 0; row < list->numberOfRows(section); ++row) {
            rows.push_back(list->rowInfo(section, row));
        }
    }
    return rows;
}

bool HeadlessScreenHost::tapRow(int section, int row) {
    // Keep the screen alive while its list handles the tap.
    auto screen = frontScreen();
    auto* list = screen ? listOf(*screen) : nullptr;
    // Out-of-range sections or rows are refused before the list sees them.
    if (!list || section < 0 || section >= list->numberOfSections() || row < 0 ||
        row >= list->numberOfRows(section)) {
        return false;
    }
    list->didSelectRow(section, row);
    return true;
}

bool HeadlessScreenHost::tapRowTitled(const std::string& title) {
    auto screen = frontScreen();
    auto* list = screen ? listOf(*screen) : nullptr;
    if (!list)
        return false;
    for (int section = 0; section < list->numberOfSections(); ++section) {
        for (int row = 0; row < list->numberOfRows(section); ++row) {
            // The first row with that title in section-then-row order is tapped; later duplicates
            // are never reached.
            if (list->rowInfo(section, row).title == title) {
                list->didSelectRow(section, row);
                return true;
            }
        }
    }
    return false;
}

}  // namespace velmo::platform
