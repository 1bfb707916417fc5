/*
 * Makes the Pocket settings screen over a PocketService, through a factory that registers this
 * class and then builds the class that screenClassName names.
 */
#include "sharing/PocketSettingsViewController.h"

namespace velmo {

PocketSettingsViewController::PocketSettingsViewController()
    : ReadLaterSettingsViewController(std::make_unique<PocketService>()) {}

std::shared_ptr<ReadLaterSettingsViewController> PocketSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<PocketSettingsViewController>(); });
    // If the registered class is not a ReadLaterSettingsViewController, the cast answers null.
    return std::dynamic_pointer_cast<ReadLaterSettingsViewController>(
        SettingsScreenClasses::make(screenClassName()));
}

}  // namespace velmo
