#pragma once

// How a backend watches the screen model. The model calls these after it
// has changed its own state; the headless host records them, the desktop
// host renders them.

#include <memory>

#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace velmo::ui {

class ScreenHost {
  public:
    virtual ~ScreenHost() = default;

    virtual void windowShown(Window& window) = 0;
    virtual void rootChanged(Window& window) = 0;
    virtual void pushed(NavigationController& nav, ViewController& screen, bool animated) = 0;
    virtual void popped(NavigationController& nav, ViewController& screen, bool animated) = 0;
    virtual void stackReplaced(NavigationController& nav) = 0;
    virtual void navigationBarChanged(NavigationController& nav) = 0;
    virtual void presented(ViewController& presenter, ViewController& screen, bool animated) = 0;
    virtual void dismissed(ViewController& presenter, ViewController& screen, bool animated) = 0;
    virtual void alertShown(Alert& alert) = 0;
    virtual void alertDismissed(Alert& alert, int buttonIndex) = 0;
    virtual void contentChanged(ViewController& screen) = 0;
};

}  // namespace velmo::ui
