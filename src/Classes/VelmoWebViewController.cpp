/*
 * Hides the navigation bar each time the web screen appears, and routes the "back" button through
 * backPressed before the screen leaves.
 */
#include "Classes/VelmoWebViewController.h"

#include "platform/ui/NavigationController.h"

namespace velmo {

void VelmoWebViewController::viewWillAppear(bool animated) {
    WebViewController::viewWillAppear(animated);
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void VelmoWebViewController::backButtonClick() {
    backPressed();
    auto navigation = navigationController();
    // With two or more screens stacked this one is popped; when it is alone, the whole navigation
    // stack is dismissed.
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->popViewController(true);
    else if (navigation)
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

bool VelmoWebViewController::pressButton(const std::string& name) {
    if (name != "back")
        return false;
    backButtonClick();
    return true;
}

}  // namespace velmo
