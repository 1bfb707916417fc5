/*
 * Adapts the shared Instapaper settings screen. Registration makes the shared code create this
 * class. The screen hides the navigation bar and swaps the base's Close button for its own Back,
 * which closes it the same way.
 */
#include "Classes/Settings/VelmoInstapaperSettingsViewController.h"

#include "platform/ui/NavigationController.h"
#include "sharing/SettingsScreenClasses.h"

namespace velmo {

void VelmoInstapaperSettingsViewController::registerAsInstapaperSettingsScreen() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<VelmoInstapaperSettingsViewController>(); });
    InstapaperSettingsViewController::setScreenClassName(kClassName);
}

void VelmoInstapaperSettingsViewController::viewWillAppear(bool animated) {
    InstapaperSettingsViewController::viewWillAppear(animated);
    // Runs after the base's viewWillAppear, so the bar ends hidden whatever the base does with it.
    if (auto nav = navigationController())
        nav->setNavigationBarHidden(true, false);
}

std::vector<ui::ButtonInfo> VelmoInstapaperSettingsViewController::buttons() const {
    // Its own back button stands for the bar's Close button.
    std::vector<ui::ButtonInfo> shown{{kBackButton, true, "Back"}};
    for (auto& button : InstapaperSettingsViewController::buttons()) {
        // Back comes first; every base button except Close follows in the base's order.
        if (button.name != kCloseButton)
            shown.push_back(std::move(button));
    }
    return shown;
}

bool VelmoInstapaperSettingsViewController::pressButton(const std::string& name) {
    // Back closes as Close would; any other name, including a Close that is no longer listed, goes
    // to the base.
    if (name == kBackButton) {
        close();
        return true;
    }
    return InstapaperSettingsViewController::pressButton(name);
}

}  // namespace velmo
