#pragma once

// A weather service on a loopback port for the weather tests: answers the
// three lookups (/location, /current, /forecast) with the bodies and
// statuses the test sets, keeps the query of every request, and configures
// "WeatherAPI" and the icon sections to use it.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LocalServer.h"

namespace velmo::testing {

class WeatherServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
    };

    WeatherServer();

    // What a lookup ("location", "current", "forecast") answers from now on.
    void set(const std::string& lookup, Answer answer);
    // "lookup?query" of every request so far, oldest first.
    std::vector<std::string> requests() const;

    // Puts "WeatherAPI" (with the partner addresses), "WeatherIconsLarge"
    // and "WeatherIconsSmall" into the configuration.
    void configure() const;

    static constexpr const char* kLocationBody =
        R"({"city":"Seattle","state":"WA","parentLoc":"USWA0395"})";
    static constexpr const char* kCurrentBody = R"({"text":"Cloudy","temp":54,"wxIcon":26})";
    // Today without "maxTemp" and with only a "night" part.
    static constexpr const char* kForecastBody =
        R"([{"minTemp":40,"night":{"icon":29}},)"
        R"({"maxTemp":58,"minTemp":44,"day":{"icon":11},"night":{"icon":12}},)"
        R"({"maxTemp":55,"minTemp":41,"day":{"icon":26}},)"
        R"({"maxTemp":57,"minTemp":40,"day":{"icon":32}},)"
        R"({"maxTemp":61,"minTemp":46,"day":{"icon":34}}])";

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    LocalServer server_;
};

}  // namespace velmo::testing
