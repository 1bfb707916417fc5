#include "sharing/InstapaperSettingsViewController.h"

#include "sharing/ScreenClassSettingsSlot.h"

namespace velmo {
namespace {

struct InstapaperTag {};

ScreenClassSettings& instapaperSettings() {
    return screenClassSettings<InstapaperTag>(InstapaperSettingsViewController::kClassName);
}

}  // namespace

InstapaperSettingsViewController::InstapaperSettingsViewController()
    : ReadLaterSettingsViewController(std::make_unique<InstapaperService>()) {}

std::shared_ptr<ReadLaterSettingsViewController> InstapaperSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<InstapaperSettingsViewController>(); });
    return std::dynamic_pointer_cast<ReadLaterSettingsViewController>(
        SettingsScreenClasses::make(screenClassName()));
}

std::string InstapaperSettingsViewController::screenClassName() {
    return instapaperSettings().className;
}

void InstapaperSettingsViewController::setScreenClassName(const std::string& name) {
    instapaperSettings().className = name;
}

std::string InstapaperSettingsViewController::classMetricsBasePath() {
    return instapaperSettings().metricsBasePath;
}

void InstapaperSettingsViewController::setMetricsBasePath(const std::string& path) {
    instapaperSettings().metricsBasePath = path;
}

}  // namespace velmo
