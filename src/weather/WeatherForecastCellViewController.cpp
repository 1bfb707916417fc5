/*
 * Runs the forecast panel. viewDidLoad creates a WeatherChannelManager with the panel as its
 * delegate, shows again any forecast kept from before, and asks for the forecast of the
 * coordinate. An array reply is stored and turned into day views through
 * weather_days::forecastEntries. A failure shows "Unable to update"; after the fade and hold, the
 * mask either goes away (when an older forecast exists) or shows the unavailable text. Every
 * change to what is shown passes through changed(), which redraws and calls onChange. The partner
 * button raises an alert; proceeding opens the partner app the first time and the partner site
 * after that.
 */
#include "weather/WeatherForecastCellViewController.h"

#include "platform/MainThread.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "weather/WeatherForecastDays.h"

namespace velmo {

namespace {

bool weatherConversion() {
    // This is true once the reader has followed the partner link; proceedToPartner sets it.
    return platform::current().preferences().boolForKey(prefs::kWeatherConversion);
}

std::string weatherAppDisplayName() {
    auto& bundle = platform::current().bundle();
    std::string name = bundle.infoString("CFBundleDisplayName");
    // The bundle name is used when no display name is set.
    return name.empty() ? bundle.infoString("CFBundleName") : name;
}

}  // namespace

WeatherForecastCellViewController::WeatherForecastCellViewController(
    platform::LocationCoordinate coordinate)
    : coordinate_(coordinate) {}

WeatherForecastCellViewController::~WeatherForecastCellViewController() = default;

void WeatherForecastCellViewController::viewDidLoad() {
    VELMO_ASSERT_MAIN_THREAD();
    ui::ViewController::viewDidLoad();
    // A reader who already followed the link sees the link line instead of kPartnerInfoText.
    if (weatherConversion())
        partnerInfo_ = kPartnerLinkText;
    manager_ = std::make_unique<WeatherChannelManager>();
    // shared_from_this needs the panel to be owned by a shared_ptr before viewDidLoad. The
    // delegate link is weak, so the manager never keeps the panel alive.
    manager_->delegate =
        std::dynamic_pointer_cast<WeatherForecastCellViewController>(shared_from_this());
    maskVisible_ = false;
    // A forecast from before the panel was (re)loaded is shown again.
    if (forecast_)
        configureForFiveDayForcast(
            weather_days::forecastEntries(*forecast_, platform::mainLoop().now()));
    // This does nothing until the coordinate is valid; a later updateWeatherInfo call can supply
    // one.
    updateWeatherInfo(coordinate_);
}

void WeatherForecastCellViewController::updateWeatherInfo(
    const platform::LocationCoordinate& coordinate) {
    VELMO_ASSERT_MAIN_THREAD();
    coordinate_ = coordinate;
    // The coordinate is stored even when it is invalid or the view is not loaded yet, so
    // viewDidLoad can ask for it later.
    if (!coordinate_.valid || !manager_)
        return;
    manager_->getForecastFor(coordinate_);
    updating_ = true;
    // A pending failure timer is cancelled so it cannot hide or replace the updating mask.
    failureTimer_.cancel();
    showMask(kUpdatingText);
}

void WeatherForecastCellViewController::showMask(const std::string& text) {
    maskText_ = text;
    maskVisible_ = true;
    changed();
}

void WeatherForecastCellViewController::changed() {
    setNeedsDisplay();
    if (onChange)
        onChange();
}

void WeatherForecastCellViewController::weatherChannelDidGetResult(const Value& result) {
    // An answer that is not an array is ignored, and the panel stays in its updating state with
    // the mask up.
    if (!result.isArray())
        return;
    updating_ = false;
    failureTimer_.cancel();
    maskVisible_ = false;
    forecast_ = result;
    configureForFiveDayForcast(weather_days::forecastEntries(result, platform::mainLoop().now()));
}

void WeatherForecastCellViewController::weatherChannelFailedToGetResult() {
    updating_ = false;
    showMask(kUnableToUpdateText);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // The timer fires 0.2 + 2 = 2.2 seconds later. The weak pointer lets a destroyed panel skip
    // it.
    failureTimer_ = platform::ScopedTimer(
        platform::mainLoop().schedule(kWeatherFadeSeconds + kWeatherFailureHoldSeconds, [weakSelf] {
            auto self =
                std::static_pointer_cast<WeatherForecastCellViewController>(weakSelf.lock());
            if (!self)
                return;
            // When a forecast is on screen, the older days stay visible and only the mask goes;
            // without one, the failure text becomes lasting.
            if (self->forecast_) {
                self->maskVisible_ = false;
                self->changed();
            } else {
                self->showMask(kUnavailableText);
            }
        }));
}

WeatherForecastCellViewController::DayView WeatherForecastCellViewController::configureDaysForcast(
    const Value& entry) {
    // A missing field becomes an empty string.
    return DayView{entry["day"].stringOr(""), entry["image"].stringOr(""),
                   entry["temperature"].stringOr("")};
}

void WeatherForecastCellViewController::configureForFiveDayForcast(const Dictionary& entries) {
    lastUpdated_ = weather_days::lastUpdatedText(platform::mainLoop().now());
    dayViews_.clear();
    // Keys are read in kDayKeys order, so views run from today. Absent keys are skipped, so a
    // short answer gives fewer than five views.
    for (const char* key : weather_days::kDayKeys) {
        if (const Value* entry = entries.find(key))
            dayViews_.push_back(configureDaysForcast(*entry));
    }
    changed();
}

void WeatherForecastCellViewController::weatherChannelButtonClick() {
    VELMO_ASSERT_MAIN_THREAD();
    std::string message = "You are now leaving the " + weatherAppDisplayName() +
                          " app. This link will take you to an external page.";
    partnerAlert_ =
        std::make_shared<ui::Alert>("", message, std::vector<std::string>{"Proceed", "Cancel"});
    // Index 1 is "Cancel"; only index 0, "Proceed", goes on to the partner.
    partnerAlert_->cancelButtonIndex = 1;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    partnerAlert_->onDismiss = [weakSelf](int index) {
        auto self = std::static_pointer_cast<WeatherForecastCellViewController>(weakSelf.lock());
        if (self && index == 0)
            self->proceedToPartner();
    };
    partnerAlert_->show();
}

std::shared_ptr<ui::Alert> WeatherForecastCellViewController::partnerAlert() const {
    // This is null when no alert was made or after it has been dismissed.
    return partnerAlert_ && partnerAlert_->isVisible() ? partnerAlert_ : nullptr;
}

void WeatherForecastCellViewController::proceedToPartner() {
    const Value section = QXConfigManager::configForKey(kWeatherApiSection);
    // On first use, the conversion is saved and the line switched before the partner app address
    // is opened.
    if (!weatherConversion()) {
        platform::current().preferences().setBool(prefs::kWeatherConversion, true);
        partnerInfo_ = kPartnerLinkText;
        changed();
        platform::current().openExternalURL(section["PartnerAppUrl"].stringOr(""));
        return;
    }
    std::string site = section["PartnerSiteUrl"].stringOr("");
    if (site.empty())
        return;
    // The station comes from the service's answer: it is one path segment.
    std::string station = WeatherChannelManager::wcStationIdentifier();
    if (!station.empty()) {
        // Trailing slashes are trimmed so that a site ending in "/" or "//" still gives a single
        // "/home/" join.
        while (site.ends_with("/"))
            site.pop_back();
        // Encoding every character outside the unreserved set keeps a "/" or "?" in the station
        // from starting a new segment or a query.
        site += "/home/" + platform::percentEncode(station, platform::isUnreservedInURL);
    }
    platform::current().openExternalURL(site);
}

}  // namespace velmo
