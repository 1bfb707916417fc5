#include "platform/ui/View.h"

#include <algorithm>

#include "platform/Platform.h"

namespace velmo::ui {

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    // Subviews outlive their superview only when someone else holds them.
    for (const auto& subview : subviews_)
        subview->superview_.reset();
}

void View::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this)
        return;
    view->removeFromSuperview();
    subviews_.push_back(view);
    view->superview_ = weak_from_this();
}

void View::removeFromSuperview() {
    auto parent = superview_.lock();
    superview_.reset();
    if (!parent)
        return;
    // The superview may hold the last reference: keep this view alive until
    // the call returns.
    auto keep = weak_from_this().lock();
    std::erase_if(parent->subviews_, [this](const auto& each) { return each.get() == this; });
}

bool View::isDescendantOf(const View& ancestor) const {
    for (auto parent = superview_.lock(); parent; parent = parent->superview_.lock()) {
        if (parent.get() == &ancestor)
            return true;
    }
    return false;
}

void View::animateAlpha(double alpha, double duration, std::function<void()> completion) {
    setAlpha(alpha);
    std::weak_ptr<View> weakSelf = weak_from_this();
    // The timer is the fade: cancelling it (a new fade, cancelAnimations, the
    // view going away) drops the completion.
    animation_ = platform::ScopedTimer(platform::mainLoop().schedule(
        std::max(duration, 0.0), [weakSelf, completion = std::move(completion)] {
            // A one-shot timer is no longer valid while it runs, so
            // isAnimating() reads false inside the completion.
            auto self = weakSelf.lock();
            if (self && completion)
                completion();
        }));
}

}  // namespace velmo::ui
