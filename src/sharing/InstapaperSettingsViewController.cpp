/*
 * Makes the Instapaper settings screen over an InstapaperService, through a factory that registers
 * this class and then builds the class that screenClassName names.
 */
#include "sharing/InstapaperSettingsViewController.h"

namespace velmo {

InstapaperSettingsViewController::InstapaperSettingsViewController()
    : ReadLaterSettingsViewController(std::make_unique<InstapaperService>()) {}

std::shared_ptr<ReadLaterSettingsViewController> InstapaperSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<InstapaperSettingsViewController>(); });
    // If the registered class is not a ReadLaterSettingsViewController, the cast answers null.
    return std::dynamic_pointer_cast<ReadLaterSettingsViewController>(
        SettingsScreenClasses::make(screenClassName()));
}

}  // namespace velmo
