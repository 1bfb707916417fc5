#pragma once

// The five-day forecast panel of the weather feed: five day views (label,
// icon, "max°/min°"), when it was last updated, a mask that tells the reader
// it is updating or could not, and a line about the weather partner whose
// button leads to the partner's application (the first time) or web site.
// The panel asks the weather service for the forecast of its coordinate.
//
// Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Location.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"
#include "platform/ui/ViewController.h"
#include "weather/WeatherChannelManager.h"

namespace velmo {

namespace ui {
class Alert;
}

class WeatherForecastCellViewController : public ui::ViewController, public WeatherChannelDelegate {
  public:
    static constexpr const char* kInterfaceFile = "WeatherForecastCellViewController";
    static constexpr const char* kUpdatingText = "Updating...";
    static constexpr const char* kUnableToUpdateText = "Unable to update";
    static constexpr const char* kUnavailableText = "Weather Unavailable - Try again later";
    // The partner line, before and after the reader first followed the link.
    static constexpr const char* kPartnerInfoText = "Forecast by our weather partner";
    static constexpr const char* kPartnerLinkText =
        "More detailed forecasts on our weather partner's site";
    // Seconds of the mask's fade, and how long a failure stays up after it.
    static constexpr double kWeatherFadeSeconds = 0.2;
    static constexpr double kWeatherFailureHoldSeconds = 2;

    // One day view: its label (tag 500), image name (501) and temperatures (502).
    struct DayView {
        std::string day;
        std::string image;
        std::string temperature;
        bool operator==(const DayView&) const = default;
    };

    explicit WeatherForecastCellViewController(
        platform::LocationCoordinate coordinate = platform::LocationCoordinate{});
    ~WeatherForecastCellViewController() override;

    std::string className() const override { return kInterfaceFile; }
    void viewDidLoad() override;

    // Asks for the forecast of the coordinate when it is known.
    void updateWeatherInfo(const platform::LocationCoordinate& coordinate);
    // Shows the entries under "firstday" ... "fifthday" and the time.
    void configureForFiveDayForcast(const Dictionary& entries);
    static DayView configureDaysForcast(const Value& entry);
    // The partner button: asks before the reader leaves the application.
    void weatherChannelButtonClick();

    void weatherChannelDidGetResult(const Value& result) override;
    void weatherChannelFailedToGetResult() override;

    // ---- What the panel shows ----
    bool updating() const { return updating_; }
    const std::optional<Value>& forecast() const { return forecast_; }
    const platform::LocationCoordinate& latLongLocation() const { return coordinate_; }
    const std::vector<DayView>& dayViews() const { return dayViews_; }
    const std::string& lastUpdated() const { return lastUpdated_; }
    bool maskVisible() const { return maskVisible_; }
    const std::string& maskText() const { return maskText_; }
    const std::string& partnerInfo() const { return partnerInfo_; }
    // The leaving alert while it is up.
    std::shared_ptr<ui::Alert> partnerAlert() const;
    WeatherChannelManager* weatherManager() const { return manager_.get(); }

    // Told whenever what the panel shows changes: the screen that holds the
    // panel in one of its rows draws that row again.
    std::function<void()> onChange;

  private:
    void showMask(const std::string& text);
    void changed();
    void proceedToPartner();

    platform::LocationCoordinate coordinate_;
    bool updating_ = false;
    std::optional<Value> forecast_;
    std::vector<DayView> dayViews_;
    std::string lastUpdated_;
    bool maskVisible_ = false;
    std::string maskText_;
    std::string partnerInfo_ = kPartnerInfoText;
    std::unique_ptr<WeatherChannelManager> manager_;
    std::shared_ptr<ui::Alert> partnerAlert_;
    platform::ScopedTimer failureTimer_;
};

}  // namespace velmo
