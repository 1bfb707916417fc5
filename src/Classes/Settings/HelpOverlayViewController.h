#pragma once

// The first-use help pages. Dismissing them leads straight to the colour
// theme choice when that is still pending.

#include <string>

#include "platform/ui/ViewController.h"

namespace velmo {

class HelpOverlayViewController : public ui::ViewController {
  public:
    std::string className() const override { return "HelpOverlayViewController"; }
    void viewDidLoad() override;

    // Stores that the help was seen, pops this screen and, when the colour
    // chooser is still due, pushes it in first-use mode.
    void dismissViewController();
};

}  // namespace velmo
