/*
 * Keeps a stack of screens and splits each change of top screen in two. The host report and the
 * begin-appearance and begin-disappearance calls happen at once, and the matching end calls follow
 * on a later turn through finishTransition. Each screen on the stack holds a back link,
 * navigation_, to this controller; it is set on entry and reset on removal. Appearance calls run
 * only while the controller itself is visible; otherwise the stack changes and only the host is
 * told. The controller's own appearance callbacks are passed on to its top screen.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/ui/ScreenModelSupport.h"

namespace velmo::ui {

namespace {

// The second half of a change of top screen, on a later turn. A screen whose
// transition was undone meanwhile (pushed and popped in one turn) is skipped.
void finishTransition(std::shared_ptr<ViewController> leaving,
                      std::shared_ptr<ViewController> arriving, bool animated) {
    detail::later([leaving = std::move(leaving), arriving = std::move(arriving), animated] {
        // Either side may be null, as when setViewControllers starts from or ends with an empty
        // stack.
        if (leaving && !leaving->isVisible())
            leaving->endDisappearance(animated);
        if (arriving && arriving->isVisible())
            arriving->endAppearance(animated);
    });
}

}  // namespace

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // A screen presented over the controller comes first, then one presented over the top screen,
    // then the top screen itself.
    if (auto presented = presentedViewController())
        return presented;
    auto top = topViewController();
    if (top) {
        if (auto presented = top->presentedViewController())
            return presented;
    }
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childScreens() const {
    // Only the top screen is reported as a child; the screens under it are not.
    if (auto top = topViewController())
        return {top};
    return {};
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> screen,
                                              bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!screen)
        return;
    // Refuses a screen already on this stack or linked to any navigation controller, so that no
    // screen is linked into two stacks through a push.
    if (std::find(stack_.begin(), stack_.end(), screen) != stack_.end() ||
        screen->navigationController()) {
        platform::log("screens: " + screen->className() +
                      " is already in a navigation stack; not pushed");
        return;
    }
    auto leaving = topViewController();
    stack_.push_back(screen);
    // If no shared_ptr owns this controller, weak_from_this yields null and the screen gets an
    // empty link.
    screen->navigation_ = std::static_pointer_cast<NavigationController>(weak_from_this().lock());
    bool shown = isVisible();
    // The view is loaded before the host hears of the push and before any appearance call.
    if (shown)
        screen->loadViewIfNeeded();
    detail::tellHost([&](ScreenHost& host) { host.pushed(*this, *screen, animated); });
    // Off screen, the stack and the host change but no appearance calls run; a later
    // viewWillAppear starts them for the top screen.
    if (!shown)
        return;
    if (leaving)
        leaving->beginDisappearance(animated);
    screen->beginAppearance(animated);
    finishTransition(leaving, screen, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    // The root always stays: popping a stack of one or none returns null and changes nothing.
    if (stack_.size() <= 1)
        return nullptr;
    auto popped = stack_.back();
    stack_.pop_back();
    popped->navigation_.reset();
    auto arriving = topViewController();
    bool shown = isVisible();
    if (shown)
        arriving->loadViewIfNeeded();
    detail::tellHost([&](ScreenHost& host) { host.popped(*this, *popped, animated); });
    if (shown) {
        popped->beginDisappearance(animated);
        arriving->beginAppearance(animated);
        finishTransition(popped, arriving, animated);
    }
    // The popped screen is handed back with its link already cleared.
    return popped;
}

void NavigationController::popToRootViewController(bool animated) {
    // A one-screen stack stops in popToViewController, because the root is already on top.
    if (!stack_.empty())
        popToViewController(stack_.front(), animated);
}

void NavigationController::popToViewController(const std::shared_ptr<ViewController>& screen,
                                               bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    auto found = std::find(stack_.begin(), stack_.end(), screen);
    // Nothing is popped for a screen absent from the stack or already on top.
    if (found == stack_.end() || found + 1 == stack_.end())
        return;
    auto leaving = stack_.back();
    // Every screen above the target loses its link: going from A B C D to B clears C and D.
    for (auto it = found + 1; it != stack_.end(); ++it)
        (*it)->navigation_.reset();
    stack_.erase(found + 1, stack_.end());
    bool shown = isVisible();
    if (shown)
        screen->loadViewIfNeeded();
    // One report for the screen that was on top; the screens between it and
    // the target were never visible.
    detail::tellHost([&](ScreenHost& host) { host.popped(*this, *leaving, animated); });
    if (shown) {
        leaving->beginDisappearance(animated);
        screen->beginAppearance(animated);
        finishTransition(leaving, screen, animated);
    }
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> screens,
                                              bool animated) {
    VELMO_ASSERT_MAIN_THREAD();
    std::vector<std::shared_ptr<ViewController>> stack;
    for (auto& screen : screens) {
        // Nulls and repeats are dropped, keeping first positions: A, null, B, A gives A, B.
        if (screen && std::find(stack.begin(), stack.end(), screen) == stack.end()) {
            stack.push_back(std::move(screen));
        }
    }
    auto leaving = topViewController();
    // Only screens left out of the new stack lose their link; the kept ones are relinked just
    // below.
    for (const auto& old : stack_) {
        if (std::find(stack.begin(), stack.end(), old) == stack.end())
            old->navigation_.reset();
    }
    stack_ = std::move(stack);
    auto self = std::static_pointer_cast<NavigationController>(weak_from_this().lock());
    for (const auto& screen : stack_)
        screen->navigation_ = self;
    auto arriving = topViewController();
    // When the top screen is unchanged there is no transition, though the host still hears
    // stackReplaced.
    bool shown = isVisible() && leaving != arriving;
    if (shown && arriving)
        arriving->loadViewIfNeeded();
    detail::tellHost([&](ScreenHost& host) { host.stackReplaced(*this); });
    if (!shown)
        return;
    if (leaving)
        leaving->beginDisappearance(animated);
    // arriving is null when the new stack is empty.
    if (arriving)
        arriving->beginAppearance(animated);
    finishTransition(leaving, arriving, animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    // Setting the same value sends no report. The animated flag is not used.
    if (barHidden_ == hidden)
        return;
    barHidden_ = hidden;
    detail::tellHost([&](ScreenHost& host) { host.navigationBarChanged(*this); });
}

// The navigation controller's own appearance is its top screen's.
void NavigationController::viewWillAppear(bool animated) {
    // An empty stack has nothing to pass on.
    if (auto top = topViewController())
        top->beginAppearance(animated);
}

void NavigationController::viewDidAppear(bool animated) {
    if (auto top = topViewController())
        top->endAppearance(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController())
        top->beginDisappearance(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    if (auto top = topViewController())
        top->endDisappearance(animated);
}

}  // namespace velmo::ui
