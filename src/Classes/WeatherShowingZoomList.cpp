/*
 * Adds local weather to the top-horizontal-nav list. viewDidLoad sets this list as the delegate of
 * a new weather manager and a new location manager. A location fix stops updates and asks the
 * weather manager for the place; that answer then asks for current conditions, and each answer
 * fills weatherData_ and the summary fields that rowInfo shows in the base list's weather row.
 * While location is allowed in the weather feed, an extra section 0 holds the forecast panel's
 * row, and every base section moves down by one. Status messages (updating, unable, unavailable)
 * take the summary's subtitle, and a timer replaces the failure text. Every change redraws through
 * setNeedsDisplay.
 */
#include "Classes/WeatherShowingZoomList.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoDataSource.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "weather/WeatherForecastCellViewController.h"

namespace velmo {

namespace {

// The summary row says what the forecast panel says, with its timing.
using WeatherPanel = WeatherForecastCellViewController;
constexpr const char* kWeatherListUpdatingText = WeatherPanel::kUpdatingText;
constexpr const char* kWeatherListUnableText = WeatherPanel::kUnableToUpdateText;
constexpr const char* kWeatherListUnavailableText = WeatherPanel::kUnavailableText;
constexpr double kWeatherListFadeSeconds = WeatherPanel::kWeatherFadeSeconds;
constexpr double kWeatherListHoldSeconds = WeatherPanel::kWeatherFailureHoldSeconds;

// Each day reads "day temperature", and days are joined by two spaces, e.g. "Mon 70  Tue 68"; a
// panel with no days gives an empty string.
std::string joinedForecastDays(const WeatherForecastCellViewController& panel) {
    std::string text;
    for (const auto& day : panel.dayViews()) {
        if (!text.empty())
            text += "  ";
        text += day.day + " " + day.temperature;
    }
    return text;
}

}  // namespace

WeatherShowingZoomList::~WeatherShowingZoomList() {
    // Stops only a manager that is still updating, and only while the platform is installed.
    if (locationManager_ && locationManager_->isUpdating() && platform::Platform::isInstalled())
        locationManager_->stopUpdatingLocation();
}

std::string WeatherShowingZoomList::section() const {
    auto source = velmoDataSource();
    return source ? source->adSectionKey().value_or("") : std::string();
}

void WeatherShowingZoomList::viewDidLoad() {
    // The base class loads first, and the same shared self becomes the delegate of both managers.
    // When location use is already allowed, updates start and the updating message shows at once;
    // the forecast section is decided last because it reads locationAllowed_.
    TopHorizontalNavZoomList::viewDidLoad();
    auto self = std::dynamic_pointer_cast<WeatherShowingZoomList>(shared_from_this());
    weatherManager_ = std::make_unique<WeatherChannelManager>();
    weatherManager_->delegate = self;
    locationManager_ = std::make_shared<platform::LocationManager>();
    locationManager_->delegate = self;
    locationManager_->distanceFilter = kWeatherLocationMetres;
    locationManager_->desiredAccuracy = kWeatherLocationMetres;
    locationManager_->purpose = kLocationPurpose;
    if (WeatherChannelManager::locationAllowed()) {
        locationAllowed_ = true;
        startLocationUpdates();
        showMessage(kWeatherListUpdatingText);
    }
    updateForecastSection();
}

void WeatherShowingZoomList::viewDidAppear(bool animated) {
    TopHorizontalNavZoomList::viewDidAppear(animated);
    // The alert shows at most once per list, because the flag is cleared, and only in the weather
    // feed while location use is not allowed.
    if (!WeatherChannelManager::locationAllowed() && section() == tag_filters::kWeather &&
        promptAllowLocation_) {
        promptAllowLocation_ = false;
        locationAlert_ = ui::showOkAlert(kLocationAlertTitle, kLocationAlertMessage);
    }
}

void WeatherShowingZoomList::viewDidDisappear(bool animated) {
    TopHorizontalNavZoomList::viewDidDisappear(animated);
    // Updates start again from pull-to-refresh, from the foreground refresh or from the prompt
    // button.
    if (locationManager_)
        locationManager_->stopUpdatingLocation();
}

void WeatherShowingZoomList::reload(bool animated) {
    // The forecast section is settled before the base reload so the section counts it reads
    // already include or leave out section 0.
    updateForecastSection();
    TopHorizontalNavZoomList::reload(animated);
}

bool WeatherShowingZoomList::isUpdatingLocation() const {
    return locationManager_ && locationManager_->isUpdating();
}

void WeatherShowingZoomList::startLocationUpdates() {
    if (locationManager_)
        locationManager_->startUpdatingLocation();
}

void WeatherShowingZoomList::showMessage(const std::string& text) {
    // Cancels any pending failure timer so that a timeout from an earlier failure cannot overwrite
    // or hide this newer text.
    messageTimer_.cancel();
    messageText_ = text;
    messageVisible_ = true;
    setNeedsDisplay();
}

// ---- The forecast section ----

void WeatherShowingZoomList::updateForecastSection() {
    // haveWeather_ is worked out again on each call. The panel is made at most once and is kept
    // even if haveWeather_ later turns false.
    haveWeather_ = locationAllowed_ && section() == tag_filters::kWeather;
    if (!haveWeather_ || forecastViewController_)
        return;
    // The panel gets whatever coordinate is known now, which may not be valid yet;
    // locationManagerDidUpdateLocation asks it again once a fix arrives. The onChange capture is
    // weak, so the panel does not keep the list alive.
    forecastViewController_ = std::make_shared<WeatherForecastCellViewController>(coordinate_);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    forecastViewController_->onChange = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->setNeedsDisplay();
    };
    forecastViewController_->loadViewIfNeeded();
}

std::string WeatherShowingZoomList::headerCityLabel() const {
    // Holds the "City, State" text set by the location answer, and is empty before it arrives.
    return weatherData_["city"].stringOr("");
}

int WeatherShowingZoomList::numberOfSections() const {
    // E.g. a base with 2 sections shows 3 while the forecast is shown.
    return TopHorizontalNavZoomList::numberOfSections() + (haveWeather_ ? 1 : 0);
}

int WeatherShowingZoomList::numberOfRows(int section) const {
    // With the forecast shown, section 0 has one row and section 2 shows base section 1.
    if (haveWeather_)
        return section == 0 ? 1 : TopHorizontalNavZoomList::numberOfRows(section - 1);
    return TopHorizontalNavZoomList::numberOfRows(section);
}

// Takes a base section index, already shifted past the forecast section.
bool WeatherShowingZoomList::isWeatherRow(int section, int row) const {
    ui::RowInfo info = TopHorizontalNavZoomList::rowInfo(section, row);
    return info.kind == "weather";
}

ui::RowInfo WeatherShowingZoomList::rowInfo(int section, int row) const {
    // The forecast row's title is "City: days", or only the days when there is no city yet; the
    // panel's mask text replaces the days while the mask is visible. The subtitle is "last updated
    // - partner", or only the partner info before a first update.
    if (haveWeather_ && section == 0) {
        ui::RowInfo info;
        info.kind = "forecast";
        const auto& panel = forecastViewController_;
        std::string days = panel ? joinedForecastDays(*panel) : std::string();
        std::string city = headerCityLabel();
        if (panel && panel->maskVisible())
            days = panel->maskText();
        info.title = city.empty() ? days : city + ": " + days;
        if (panel)
            info.subtitle = panel->lastUpdated().empty()
                                ? panel->partnerInfo()
                                : panel->lastUpdated() + " - " + panel->partnerInfo();
        return info;
    }
    const int shown = haveWeather_ ? section - 1 : section;
    ui::RowInfo info = TopHorizontalNavZoomList::rowInfo(shown, row);
    // Base rows other than the weather pseudo-row pass through unchanged.
    if (info.kind != "weather")
        return info;
    // Until the reader has been asked about location use, the weather row becomes the prompt row.
    if (platform::current().location().authorizationStatus() ==
        platform::LocationAuthorizationStatus::NotDetermined) {
        info.kind = "weather-prompt";
        info.title = kPromptTitle;
        info.subtitle = kPromptSubtitle;
        return info;
    }
    // The title is "Weather" until a city arrives; a visible status message takes the subtitle's
    // place in front of the forecast text.
    info.title = summaryCity_.empty() ? "Weather" : summaryCity_;
    info.subtitle = messageVisible_ ? messageText_ : summaryForecast_;
    return info;
}

void WeatherShowingZoomList::didSelectRow(int section, int row) {
    // A tap on the forecast row goes to the panel's weather channel button.
    if (haveWeather_ && section == 0) {
        if (forecastViewController_)
            forecastViewController_->weatherChannelButtonClick();
        return;
    }
    const int shown = haveWeather_ ? section - 1 : section;
    if (isWeatherRow(shown, row)) {
        // In the prompt state, starting updates makes the platform ask the reader; otherwise the
        // list switches to the weather feed.
        if (platform::current().location().authorizationStatus() ==
            platform::LocationAuthorizationStatus::NotDetermined)
            topstoriesPromptButtonClick();
        else
            showWeatherListClick();
        return;
    }
    TopHorizontalNavZoomList::didSelectRow(shown, row);
}

// ---- The summary ----

void WeatherShowingZoomList::setupTopStoriesWeather(const Dictionary& weatherData) {
    // Answers that arrive before the view loads are dropped here, although weatherData_ still
    // keeps them. Empty data shows the unavailable message; any data hides the message.
    if (!isViewLoaded())
        return;
    summaryCity_ = weatherData["city"].stringOr("");
    summaryForecast_ = weatherData["forecast"].stringOr("");
    summaryImage_ = weatherData["image"].stringOr("");
    if (weatherData.empty()) {
        showMessage(kWeatherListUnavailableText);
    } else {
        messageVisible_ = false;
        setNeedsDisplay();
    }
}

void WeatherShowingZoomList::showWeatherListClick() {
    auto source = velmoDataSource();
    if (!source)
        return;
    // Filters the data source to the three tags, takes the weather header and colours, and
    // reloads; the reload then adds the forecast section if location use is allowed.
    source->filterByTags({tag_filters::kTopics, tag_filters::kWeather, tag_filters::kArticles},
                         nullptr, std::nullopt);
    setHeaderAndColorsForSection(tag_filters::kWeather);
    reload(true);
}

void WeatherShowingZoomList::topstoriesPromptButtonClick() {
    startLocationUpdates();
}

// ---- Location ----

void WeatherShowingZoomList::locationManagerDidUpdateLocation(
    const platform::LocationCoordinate& coordinate) {
    VELMO_ASSERT_MAIN_THREAD();
    // One fix is enough, so updates stop at once. Permission is read again, because the reader may
    // have just granted it. The place lookup starts here, and its answer goes on to ask for the
    // current conditions.
    locationManager_->stopUpdatingLocation();
    locationAllowed_ = WeatherChannelManager::locationAllowed();
    coordinate_ = coordinate;
    weatherManager_->getLocationInfoFor(coordinate_);
    // A panel made just now by updateForecastSection already got this coordinate, so only a panel
    // that existed before is asked again.
    bool hadPanel = forecastViewController_ != nullptr;
    updateForecastSection();
    // A panel made before the position was known asks now.
    if (hadPanel && forecastViewController_ && !forecastViewController_->latLongLocation().valid)
        forecastViewController_->updateWeatherInfo(coordinate_);
    refreshWeatherRow();
    // In top stories the updating message stays until an answer hides it.
    if (section() == tag_filters::kTopStories && locationAllowed_)
        showMessage(kWeatherListUpdatingText);
}

void WeatherShowingZoomList::locationManagerDidFail(const platform::LocationError& error) {
    VELMO_ASSERT_MAIN_THREAD();
    locationManager_->stopUpdatingLocation();
    // Failures other than a refusal only stop updates and change nothing else.
    if (error.domain != platform::kLocationErrorDomain ||
        error.code != platform::LocationError::Denied)
        return;
    // After a refusal the same filter parameters run again, and the reload drops the forecast
    // section because haveWeather_ is now false; the panel object itself is kept.
    locationAllowed_ = false;
    // The data source leaves the weather row out now.
    if (auto source = velmoDataSource()) {
        if (auto params = source->filterParams())
            source->filterWithParams(*params);
    }
    reload(false);
}

void WeatherShowingZoomList::locationManagerDidChangeAuthorization(
    platform::LocationAuthorizationStatus) {
    // The prompt row turns into the summary (or goes, on a refusal).
    setNeedsDisplay();
}

void WeatherShowingZoomList::restartLocationUpdates() {
    startLocationUpdates();
}

void WeatherShowingZoomList::refreshWeatherForCurrentLocation() {
    if (forecastViewController_)
        forecastViewController_->updateWeatherInfo(coordinate_);
}

void WeatherShowingZoomList::didBeginPullToRefresh() {
    TopHorizontalNavZoomList::didBeginPullToRefresh();
    // Does nothing when no weather is shown or the panel is already updating. Otherwise it takes a
    // new fix, refreshes the panel with the coordinate it already has, and shows the updating
    // message.
    bool weatherShown = haveWeather_ || (section() == tag_filters::kTopStories && locationAllowed_);
    if (!weatherShown || (forecastViewController_ && forecastViewController_->updating()))
        return;
    startLocationUpdates();
    if (forecastViewController_)
        forecastViewController_->updateWeatherInfo(coordinate_);
    showMessage(kWeatherListUpdatingText);
}

// ---- Weather answers ----

void WeatherShowingZoomList::weatherChannelDidGetResult(const Value& result) {
    VELMO_ASSERT_MAIN_THREAD();
    const Dictionary* answer = result.dictionary();
    if (!answer)
        return;
    // Which lookup answered comes from the manager's current key; answers that are not
    // dictionaries and unknown keys return early and leave any message as it is.
    const std::string& lookup = weatherManager_->currentLookupKey();
    if (lookup == kWeatherLookupLocation) {
        std::string city = (*answer)["city"].stringValue();
        std::string state = (*answer)["state"].stringValue();
        // E.g. city "Springfield" and state "IL" give "Springfield, IL"; cityLabel_ keeps the bare
        // city. The station identifier is saved before conditions are requested.
        weatherData_.set("city", Value(city + ", " + state));
        setupTopStoriesWeather(weatherData_);
        cityLabel_ = city;
        WeatherChannelManager::setWcStationIdentifier((*answer)["parentLoc"].stringValue());
        weatherManager_->getCurrentConditionsFor(coordinate_);
    } else if (lookup == kWeatherLookupCurrentConditions) {
        const Value icons = QXConfigManager::configForKey("WeatherIconsLarge");
        std::string icon = (*answer)["wxIcon"].stringValue();
        // An empty icon name gives an empty image; otherwise the name is looked up in the
        // "WeatherIconsLarge" config.
        weatherData_.set("image", Value(icon.empty() ? std::string() : icons[icon].stringOr("")));
        // E.g. text "Sunny" and temp "72" give "Sunny 72°F".
        weatherData_.set("forecast", Value((*answer)["text"].stringValue() + " " +
                                           (*answer)["temp"].stringValue() + "°F"));
        setupTopStoriesWeather(weatherData_);
    } else {
        return;
    }
    // Both kinds of answer cancel a pending failure timer and hide the message.
    messageTimer_.cancel();
    messageVisible_ = false;
    refreshWeatherRow();
}

void WeatherShowingZoomList::weatherChannelFailedToGetResult() {
    // After the fade and hold seconds, the message turns into the unavailable text if no data has
    // arrived yet, and is hidden otherwise so the summary shows again.
    showMessage(kWeatherListUnableText);
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    messageTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(
        kWeatherListFadeSeconds + kWeatherListHoldSeconds, [weakSelf] {
            // The static cast holds because weakSelf was taken from this list.
            auto self = std::static_pointer_cast<WeatherShowingZoomList>(weakSelf.lock());
            if (!self)
                return;
            if (self->weatherData_.empty()) {
                self->messageText_ = kWeatherListUnavailableText;
            } else {
                self->messageVisible_ = false;
            }
            self->setNeedsDisplay();
        }));
}

void WeatherShowingZoomList::refreshWeatherRow() {
    // The backend draws the row again from the model on its next turn.
    setNeedsDisplay();
}

}  // namespace velmo
