#pragma once

// The top-stories list with the weather: a one-row summary of the weather
// where the reader is (city, conditions, icon) in place of the weather
// pseudo-row, a prompt in that row while the reader has not been asked for
// location use yet, and, in the weather feed, a section above the stories
// with the five-day forecast panel. The list follows the reader's location
// (one position, then it stops) and asks the weather service for the place
// and its current conditions.
//
// Main run loop only.

#include <memory>
#include <string>

#include "Classes/TopHorizontalNavZoomList.h"
#include "platform/Location.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"
#include "weather/WeatherChannelManager.h"
#include "weather/WeatherForegroundRefresh.h"

namespace velmo {

namespace ui {
class Alert;
}
class WeatherForecastCellViewController;

class WeatherShowingZoomList : public TopHorizontalNavZoomList,
                               public WeatherChannelDelegate,
                               public platform::LocationManagerDelegate,
                               public WeatherForegroundRefresh {
  public:
    static constexpr const char* kInterfaceFile = "WeatherShowingZoomList";
    static constexpr const char* kLocationPurpose =
        "This information will allow us to provide current weather conditions for your "
        "location.";
    static constexpr const char* kLocationAlertTitle = "Turn On Location Services";
    static constexpr const char* kLocationAlertMessage =
        "To access the Orvane News 5-day Weather forecast, go to your device settings and turn "
        "Location Services ON.";
    // What the prompt row in place of the summary says.
    static constexpr const char* kPromptTitle = "Weather where you are";
    static constexpr const char* kPromptSubtitle = "Tap to allow location use for the weather";
    // Metres, for both the distance filter and the accuracy.
    static constexpr double kWeatherLocationMetres = 100;

    using TopHorizontalNavZoomList::TopHorizontalNavZoomList;
    ~WeatherShowingZoomList() override;

    std::string className() const override { return kInterfaceFile; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void reload(bool animated) override;

    // ---- Rows: the forecast section first while it is shown ----
    int numberOfSections() const override;
    int numberOfRows(int section) const override;
    ui::RowInfo rowInfo(int section, int row) const override;
    void didSelectRow(int section, int row) override;

    // Shows the weather data in the summary row (when the view is loaded).
    void setupTopStoriesWeather(const Dictionary& weatherData);
    // Lists the weather feed, with the forecast above it.
    void showWeatherListClick();
    // The prompt row's button: starting updates makes the platform ask.
    void topstoriesPromptButtonClick();

    void weatherChannelDidGetResult(const Value& result) override;
    void weatherChannelFailedToGetResult() override;

    void locationManagerDidUpdateLocation(const platform::LocationCoordinate& coordinate) override;
    void locationManagerDidFail(const platform::LocationError& error) override;
    void locationManagerDidChangeAuthorization(platform::LocationAuthorizationStatus) override;

    void restartLocationUpdates() override;
    void refreshWeatherForCurrentLocation() override;

    // ---- What the list shows ----
    const Dictionary& weatherData() const { return weatherData_; }
    bool locationAllowed() const { return locationAllowed_; }
    const platform::LocationCoordinate& latLongLocation() const { return coordinate_; }
    bool haveWeather() const { return haveWeather_; }
    bool promptAllowLocation() const { return promptAllowLocation_; }
    const std::shared_ptr<WeatherForecastCellViewController>& forecastViewController() const {
        return forecastViewController_;
    }
    // The summary's city, conditions and image name.
    const std::string& summaryCity() const { return summaryCity_; }
    const std::string& summaryForecast() const { return summaryForecast_; }
    const std::string& summaryImage() const { return summaryImage_; }
    // The plain city of the location answer, and the forecast header's city.
    const std::string& cityLabel() const { return cityLabel_; }
    std::string headerCityLabel() const;
    bool messageVisible() const { return messageVisible_; }
    const std::string& messageText() const { return messageText_; }
    std::shared_ptr<ui::Alert> locationAlert() const { return locationAlert_; }
    bool isUpdatingLocation() const;
    WeatherChannelManager* weatherManager() const { return weatherManager_.get(); }

  protected:
    void didBeginPullToRefresh() override;

  private:
    std::string section() const;
    bool isWeatherRow(int section, int row) const;
    // Whether the forecast section is shown; makes the panel once it is.
    void updateForecastSection();
    void showMessage(const std::string& text);
    void startLocationUpdates();
    void refreshWeatherRow();

    Dictionary weatherData_;
    bool locationAllowed_ = false;
    platform::LocationCoordinate coordinate_;
    bool haveWeather_ = false;
    bool promptAllowLocation_ = true;
    std::shared_ptr<WeatherForecastCellViewController> forecastViewController_;
    std::shared_ptr<platform::LocationManager> locationManager_;
    std::unique_ptr<WeatherChannelManager> weatherManager_;
    std::string summaryCity_, summaryForecast_, summaryImage_, cityLabel_;
    bool messageVisible_ = false;
    std::string messageText_;
    std::shared_ptr<ui::Alert> locationAlert_;
    platform::ScopedTimer messageTimer_;
};

}  // namespace velmo
