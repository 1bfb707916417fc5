/*
 * Looks for the front screen's web view, then each child screen's in order, skipping null
 * children; no front screen, or a view of another kind, gives null.
 */
#include "FrontWebView.h"

namespace velmo::runner {

std::shared_ptr<platform::HeadlessWebView> frontWebView(platform::HeadlessPlatform& platform) {
    auto screen = platform.host().frontScreen();
    if (!screen)
        return nullptr;
    auto view = screen->frontWebView();
    for (const auto& child : screen->childScreens()) {
        if (view)
            break;
        if (child)
            view = child->frontWebView();
    }
    return std::dynamic_pointer_cast<platform::HeadlessWebView>(view);
}

}  // namespace velmo::runner
