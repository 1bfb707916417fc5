#pragma once

// The application's root navigation stack. It always allows rotation and
// takes its supported orientations from its top screen.

#include "platform/ui/NavigationController.h"

namespace velmo {

class QXNavigationController : public ui::NavigationController {
  public:
    std::string className() const override { return "QXNavigationController"; }
};

}  // namespace velmo
