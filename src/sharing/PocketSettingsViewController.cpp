#include "sharing/PocketSettingsViewController.h"

#include "sharing/ScreenClassSettingsSlot.h"

namespace velmo {
namespace {

struct PocketTag {};

ScreenClassSettings& pocketSettings() {
    return screenClassSettings<PocketTag>(PocketSettingsViewController::kClassName);
}

}  // namespace

PocketSettingsViewController::PocketSettingsViewController()
    : ReadLaterSettingsViewController(std::make_unique<PocketService>()) {}

std::shared_ptr<ReadLaterSettingsViewController> PocketSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<PocketSettingsViewController>(); });
    return std::dynamic_pointer_cast<ReadLaterSettingsViewController>(
        SettingsScreenClasses::make(screenClassName()));
}

std::string PocketSettingsViewController::screenClassName() {
    return pocketSettings().className;
}

void PocketSettingsViewController::setScreenClassName(const std::string& name) {
    pocketSettings().className = name;
}

std::string PocketSettingsViewController::classMetricsBasePath() {
    return pocketSettings().metricsBasePath;
}

void PocketSettingsViewController::setMetricsBasePath(const std::string& path) {
    pocketSettings().metricsBasePath = path;
}

}  // namespace velmo
