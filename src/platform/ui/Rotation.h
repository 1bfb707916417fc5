#pragma once

// Turning the device: the platform's device takes the new orientation and
// every screen shown in the window (the root, the screens shown inside it,
// the top of each navigation stack and every presented screen) hears
// willRotate, then didRotate with the orientation it turned from. The
// headless backend is turned by tests and the runner; the desktop counts a
// window resized between portrait and landscape proportions as a turn.
// Main run loop only.

#include "platform/Device.h"

namespace velmo::ui {

class Window;

// Nothing happens when the device already has the orientation.
void rotateWindow(Window& window, platform::Orientation orientation, double duration = 0);

}  // namespace velmo::ui
