#pragma once

// Takes a presented screen away, together with the navigation stack it was
// presented in. Main run loop only.

namespace velmo::ui {
class ViewController;
}

namespace velmo {

// True when there was something presented to take away.
bool dismissWithItsStack(ui::ViewController& screen);

}  // namespace velmo
