/*
 * Holds one ad manager per application context and makes ad views from the ad configuration. The
 * manager copies its global switches when it is first created, while the availability checks ask
 * the configuration again on each call. adViewForZone checks availability, takes the zone's merged
 * record, picks a size for the current orientation and sets up an inline view.
 * adInterstitialForZone skips the check and fills the screen. applyRecord copies the record's
 * numbers and section onto the view.
 */
#include "ads/QenvoAdManager.h"

#include <utility>

#include "ads/QenvoAdConfigurationManager.h"
#include "ads/QenvoAdView.h"
#include "platform/AppContext.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

struct ManagerSlot {
    std::unique_ptr<QenvoAdManager> manager;
};

std::unique_ptr<QenvoAdManager>& managerSlot() {
    // The slot lives in the current application context, so each context has its own manager.
    return platform::AppContext::current().get<ManagerSlot>().manager;
}

bool isZero(AdSize size) {
    return size.width == 0 && size.height == 0;
}

AdSize sizeForOrientation(AdSize portrait, AdSize landscape) {
    return platform::current().device().isLandscape() ? landscape : portrait;
}

// The full screen for the current orientation (the device's size is portrait).
ui::Rect screenBounds() {
    const AdSize screen = platform::current().device().orientedScreenSize();
    return {0, 0, screen.width, screen.height};
}

// Numbers and section of the zone's record go on the view.
void applyRecord(QenvoAdView& view, std::shared_ptr<const QenvoAdConfig> config,
                 const std::string& section) {
    view.adAreaName = section;
    // Without a record, site and zone keep their 0 defaults, though the section name is still set.
    if (config) {
        view.site = config->siteId();
        view.zone = config->zoneId();
        // A debug switch paints the slot half-transparent red to show where ads go.
        if (config->debugTransparency())
            view.view()->setBackgroundColor(ui::Color{1, 0, 0, 0.5});
    }
    view.config = std::move(config);
}

}  // namespace

QenvoAdManager& QenvoAdManager::instance() {
    VELMO_ASSERT_MAIN_THREAD();
    auto& manager = managerSlot();
    if (!manager)
        manager.reset(new QenvoAdManager());
    return *manager;
}

QenvoAdManager::QenvoAdManager() {
    // Without an "Advertising" dictionary the switches keep their member defaults: off, 0 and no
    // URL.
    if (auto global = QenvoAdConfigurationManager::globalConfig()) {
        useLocation_ = global->useLocation();
        advertiserId_ = global->advertiserId();
        loggingEnabledInConfig_ = global->loggingEnabled();
        adServerUrl_ = global->adServerUrl();
    }
}

bool QenvoAdManager::adsAvailable() const {
    auto global = QenvoAdConfigurationManager::globalConfig();
    return global && global->adsEnabled();
}

bool QenvoAdManager::adsAvailableForZone(const std::string& zone,
                                         const std::string& section) const {
    return adsAvailable() && QenvoAdConfigurationManager::hasConfigForZone(zone, section);
}

std::shared_ptr<QenvoAdView> QenvoAdManager::adViewForZone(const std::string& zone,
                                                           const std::string& section,
                                                           AdSize portraitSize,
                                                           AdSize landscapeSize) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!adsAvailableForZone(zone, section))
        return nullptr;
    // hasConfigForZone has already merged and cached this record, so this call returns it from the
    // cache.
    auto config = QenvoAdConfigurationManager::configForZone(zone, section);
    AdSize size = calculateAdSize(config.get(), portraitSize, landscapeSize);
    auto view = std::make_shared<QenvoAdView>(false, ui::Rect{0, 0, size.width, size.height});
    applyRecord(*view, std::move(config), section);
    return view;
}

std::shared_ptr<QenvoAdView> QenvoAdManager::adInterstitialForZone(const std::string& zone,
                                                                   const std::string& section) {
    VELMO_ASSERT_MAIN_THREAD();
    auto view = std::make_shared<QenvoAdView>(true, screenBounds());
    applyRecord(*view, QenvoAdConfigurationManager::configForZone(zone, section), section);
    return view;
}

AdSize QenvoAdManager::calculateAdSize(const QenvoAdConfig* config, AdSize portraitSize,
                                       AdSize landscapeSize) {
    AdSize fallback = sizeForOrientation(portraitSize, landscapeSize);
    // For example, on a landscape device with a record landscape size of 0 by 0 the landscapeSize
    // argument is used; a record size of 320 by 0 is not zero and is used as it stands.
    if (!config)
        return fallback;
    AdSize size = sizeForOrientation(config->portraitSize(), config->landscapeSize());
    return isZero(size) ? fallback : size;
}

AdSize QenvoAdManager::calculateMinimumAdSize(const QenvoAdConfig* config, AdSize portraitSize,
                                              AdSize landscapeSize) {
    AdSize fallback = sizeForOrientation(portraitSize, landscapeSize);
    if (!config)
        return fallback;
    AdSize size = sizeForOrientation(config->minimumPortraitSize(), config->minimumLandscapeSize());
    return isZero(size) ? fallback : size;
}

std::string QenvoAdManager::appName() const {
    return platform::current().bundle().infoString("CFBundleIdentifier");
}

std::string QenvoAdManager::groupCode() const {
    // For example, "a.b.newsapp" gives "NEWSAPP"; an empty identifier gives an empty code.
    std::string name = appName();
    // The part after the last dot (the whole name without one); npos + 1 is 0.
    std::string last = name.substr(name.rfind('.') + 1);
    // ASCII only: a bundle identifier, never the process locale's letters.
    for (char& c : last) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return last;
}

}  // namespace velmo
