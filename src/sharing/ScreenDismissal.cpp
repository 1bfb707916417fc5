/*
 * Puts a settings screen into a navigation stack of its own and takes it away again.
 * dismissWithItsStack first dismisses the presented stack the screen sits in, and only then the
 * screen itself. goBackFrom pops the screen when another lies beneath it and otherwise falls back
 * to dismissWithItsStack.
 */
#include "sharing/ScreenDismissal.h"

#include "platform/ui/NavigationController.h"

namespace velmo {

std::shared_ptr<ui::NavigationController> stackWith(std::shared_ptr<ui::ViewController> screen) {
    auto nav = std::make_shared<ui::NavigationController>();
    // The first screen of a new stack is set without animation.
    nav->setViewControllers({std::move(screen)}, false);
    return nav;
}

bool dismissWithItsStack(ui::ViewController& screen) {
    // The stack is tried first so that the whole presented stack goes, not only its top screen.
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

void goBackFrom(ui::ViewController& screen) {
    auto nav = screen.navigationController();
    if (nav && nav->viewControllers().size() > 1)
        nav->popViewController(true);
    else
        dismissWithItsStack(screen);
}

}  // namespace velmo
