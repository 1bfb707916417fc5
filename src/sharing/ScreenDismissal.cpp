#include "sharing/ScreenDismissal.h"

#include "platform/ui/NavigationController.h"

namespace velmo {

bool dismissWithItsStack(ui::ViewController& screen) {
    if (auto nav = screen.navigationController(); nav && nav->presentingViewController()) {
        nav->dismissViewController(true);
        return true;
    }
    if (screen.presentingViewController()) {
        screen.dismissViewController(true);
        return true;
    }
    return false;
}

}  // namespace velmo
