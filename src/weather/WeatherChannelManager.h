#pragma once

// The weather service's client: one request at a time for a coordinate, of
// one of three kinds ("location", "currentConditions", "forecast"), each
// addressed by a template of the configuration's "WeatherAPI" section with
// "%%LAT%%" and "%%LONG%%" in it. An answer goes to the delegate as parsed
// JSON; a status other than 200, a failed connection, an answer that is not
// JSON (or is empty) and an error object ("class": "error") are failures.
//
// A screen or panel that shows weather owns one. Main run loop only.

#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"
#include "platform/Location.h"
#include "platform/Value.h"

namespace velmo {

inline constexpr const char* kWeatherApiSection = "WeatherAPI";
inline constexpr const char* kWeatherLookupLocation = "location";
inline constexpr const char* kWeatherLookupCurrentConditions = "currentConditions";
inline constexpr const char* kWeatherLookupForecast = "forecast";

class WeatherChannelDelegate {
  public:
    virtual ~WeatherChannelDelegate() = default;
    // A dictionary or an array; the manager's currentLookupKey() says which
    // kind of answer it is.
    virtual void weatherChannelDidGetResult(const Value& result) = 0;
    virtual void weatherChannelFailedToGetResult() {}
};

class WeatherChannelManager {
  public:
    // Seconds a request may take as a whole.
    static constexpr double kWeatherRequestTimeout = 15;

    WeatherChannelManager() = default;
    ~WeatherChannelManager();
    WeatherChannelManager(const WeatherChannelManager&) = delete;
    WeatherChannelManager& operator=(const WeatherChannelManager&) = delete;

    std::weak_ptr<WeatherChannelDelegate> delegate;

    void getLocationInfoFor(const platform::LocationCoordinate& coordinate);
    void getCurrentConditionsFor(const platform::LocationCoordinate& coordinate);
    void getForecastFor(const platform::LocationCoordinate& coordinate);
    // Builds and starts the request of the current lookup kind; a request
    // still pending is dropped (its answer is never heard).
    void callWeatherChannelAPI(const platform::LocationCoordinate& coordinate);

    const std::string& currentLookupKey() const { return currentLookupKey_; }
    bool isPending() const { return connection_ != nullptr; }

    // The address of a lookup for the coordinate; none when the
    // configuration has no template for that kind.
    static std::optional<std::string> requestURL(const std::string& lookupKey,
                                                 const platform::LocationCoordinate& coordinate);
    // The shortest decimal text that reads back as the same double.
    static std::string coordinateText(double degrees);

    // Location services are on and the user allowed this application to use
    // them.
    static bool locationAllowed();

    // The weather station of the user's location, one for the process.
    static std::string wcStationIdentifier();
    static void setWcStationIdentifier(std::string identifier);

  private:
    void finished(const platform::HttpResult& result);
    void failed();

    std::string currentLookupKey_;
    std::shared_ptr<platform::HttpTask> connection_;
    // Looked at by what the manager posts to itself.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace velmo
