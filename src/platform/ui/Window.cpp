/*
 * Keeps the window's root view controller and its visibility, and brackets each change with
 * appearance calls. The host hears of the change first, then the begin calls run at once, and the
 * matching end calls are deferred through detail::later.
 */
#include "platform/ui/Window.h"

#include "platform/ui/ScreenModelSupport.h"

namespace velmo::ui {

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
    if (root == root_)
        return;
    auto leaving = std::move(root_);
    root_ = std::move(root);
    if (visible_ && root_)
        root_->loadViewIfNeeded();
    detail::tellHost([&](ScreenHost& host) { host.rootChanged(*this); });
    if (!visible_)
        return;
    // A leaving root gets disappearance calls only while still visible. Otherwise it is dropped,
    // so the deferred block skips it.
    if (leaving && leaving->isVisible()) {
        leaving->beginDisappearance(false);
    } else {
        leaving.reset();
    }
    if (root_)
        root_->beginAppearance(false);
    // The deferred block checks visibility again, so a controller hidden or shown meanwhile gets
    // no mismatched end call.
    detail::later([leaving, arriving = root_] {
        if (leaving && !leaving->isVisible())
            leaving->endDisappearance(false);
        if (arriving && arriving->isVisible())
            arriving->endAppearance(false);
    });
}

void Window::makeKeyAndVisible() {
    if (visible_)
        return;
    visible_ = true;
    if (root_)
        root_->loadViewIfNeeded();
    detail::tellHost([&](ScreenHost& host) { host.windowShown(*this); });
    if (!root_)
        return;
    root_->beginAppearance(false);
    detail::later([arriving = root_] {
        if (arriving->isVisible())
            arriving->endAppearance(false);
    });
}

}  // namespace velmo::ui
