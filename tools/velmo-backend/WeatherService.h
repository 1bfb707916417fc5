#pragma once

// The weather service the reader's "WeatherAPI" templates point at: three
// lookups for a coordinate, answered as JSON.
//
//   GET /weather/location?lat=..&lon=..  -> {"city","state","parentLoc",...}
//   GET /weather/current?lat=..&lon=..   -> {"text","temp","wxIcon",...}
//   GET /weather/forecast?lat=..&lon=..  -> [five days: {"maxTemp","minTemp","day","night"}]
//   GET /weather/partner[/home/<station>] -> the partner's site (HTML)
//
// A missing or non-numeric coordinate is a 400. Switches besides the fault
// switches: error=1 answers {"class":"error",...} with status 200, as the
// service does for a place it does not know; evening=1 answers today as the
// service does late in the day: no "maxTemp" and only a "night" part.

#include "Faults.h"
#include "Service.h"
#include "SwitchSettings.h"

namespace velmo::backend {

class WeatherService : public Service {
  public:
    explicit WeatherService(const ServiceContext& context) : context_(context) {}

    std::string name() const override { return "weather"; }
    std::string summary() const override {
        return "weather: /weather/location, /weather/current and /weather/forecast for "
               "?lat=..&lon=.., the partner site at /weather/partner";
    }
    std::vector<SwitchInfo> switches() const override;
    void mount(httplib::Server& server) override;
    std::optional<std::string> applySwitch(const std::string& key,
                                           const std::string& value) override;
    void keepAsInitial() override {
        faults_.keepAsInitial();
        settings_.keepAsInitial();
    }
    void reset() override {
        faults_.reset();
        settings_.reset();
    }
    nlohmann::json describe() const override;

  private:
    struct Settings {
        bool error = false;
        bool evening = false;
    };
    void answer(const httplib::Request& request, httplib::Response& response,
                const std::string& lookup);

    ServiceContext context_;
    FaultSwitches faults_;
    SwitchSettings<Settings> settings_;
};

}  // namespace velmo::backend
