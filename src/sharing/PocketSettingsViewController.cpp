#include "sharing/PocketSettingsViewController.h"

#include "sharing/ScreenClassSettingsSlot.h"

namespace velmo {
namespace {

struct PocketTag {};

ScreenClassSettings& settings() {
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
    return settings().className;
}

void PocketSettingsViewController::setScreenClassName(const std::string& name) {
    settings().className = name;
}

std::string PocketSettingsViewController::classMetricsBasePath() {
    return settings().metricsBasePath;
}

void PocketSettingsViewController::setMetricsBasePath(const std::string& path) {
    settings().metricsBasePath = path;
}

}  // namespace velmo
