/*
 * Implements turning the device: the orientation is stored on the platform's device, then every
 * screen reachable from the window's root hears the turn. Its children and presented screens are
 * gathered depth-first, and the gathered screens hear the turn in that order.
 */
#include "platform/ui/Rotation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace velmo::ui {

namespace {

void rotationCollectShown(const std::shared_ptr<ViewController>& screen,
                          std::vector<std::shared_ptr<ViewController>>& shown) {
    // Skipping null and already-gathered screens means a screen reachable twice hears the turn
    // only once, and a cycle of screens ends the walk.
    if (!screen || std::find(shown.begin(), shown.end(), screen) != shown.end())
        return;
    shown.push_back(screen);
    for (const auto& child : screen->childScreens())
        rotationCollectShown(child, shown);
    rotationCollectShown(screen->presentedViewController(), shown);
}

}  // namespace

void rotateWindow(Window& window, platform::Orientation orientation, double duration) {
    auto& device = platform::current().device();
    if (device.orientation == orientation)
        return;
    const platform::Orientation from = device.orientation;
    // The device takes the new orientation before any callback, so willRotate already reads it;
    // `from` is kept for didRotate.
    device.orientation = orientation;
    std::vector<std::shared_ptr<ViewController>> shown;
    rotationCollectShown(window.rootViewController(), shown);
    // Every screen gets willRotate before any screen gets didRotate.
    for (const auto& screen : shown)
        screen->willRotate(orientation, duration);
    for (const auto& screen : shown)
        screen->didRotate(from);
}

}  // namespace velmo::ui
