#pragma once

// The navigation stack a settings screen is presented in, and taking such a
// screen away together with its stack. Main run loop only.

#include <memory>

namespace velmo::ui {
class NavigationController;
class ViewController;
}  // namespace velmo::ui

namespace velmo {

// A new navigation stack holding only the screen.
std::shared_ptr<ui::NavigationController> stackWith(std::shared_ptr<ui::ViewController> screen);

// True when there was something presented to take away.
bool dismissWithItsStack(ui::ViewController& screen);

// A back button: off its navigation stack when something lies under it,
// else away with the stack it was presented in.
void goBackFrom(ui::ViewController& screen);

}  // namespace velmo
