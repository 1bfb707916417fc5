/*
 * Serves canned weather answers through a LocalServer and points the configuration at it. A single
 * route matches all three lookups. Each request records its lookup and query and reads the current
 * answer under mutex_, because handlers run on server threads while the test calls set() and
 * requests(). configure() writes the server's URLs, with coordinate placeholders, into
 * "WeatherAPI" together with the icon sections.
 */
#include "support/WeatherServer.h"

#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {

// mutex_, answers_ and requests_ are declared before server_, so they exist before the server
// starts. server_ is also destroyed first, which stops its thread before they go.
WeatherServer::WeatherServer()
    : answers_{{"location", {200, kLocationBody}},
               {"current", {200, kCurrentBody}},
               {"forecast", {200, kForecastBody}}},
      server_([this](httplib::Server& server) {
          server.Get(R"(/(location|current|forecast))",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         // matches[1] is the captured lookup name. The query is rebuilt from lat
                         // and lon alone, so /current?lon=2&lat=1 is recorded as
                         // current?lat=1&lon=2.
                         std::string lookup = request.matches[1];
                         std::string query = "lat=" + request.get_param_value("lat") +
                                             "&lon=" + request.get_param_value("lon");
                         Answer answer;
                         {
                             std::lock_guard lock(mutex_);
                             requests_.push_back(lookup + "?" + query);
                             // The route admits only the three lookups preset in the constructor,
                             // so this finds an existing entry.
                             answer = answers_[lookup];
                         }
                         response.status = answer.status;
                         response.set_content(answer.body, "application/json");
                     });
      }) {}

void WeatherServer::set(const std::string& lookup, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[lookup] = std::move(answer);
}

std::vector<std::string> WeatherServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void WeatherServer::configure() const {
    // %%LAT%% and %%LONG%% stay in the URLs as placeholders for whatever reads WeatherAPI.
    const std::string query = "?lat=%%LAT%%&lon=%%LONG%%";
    Dictionary api{{"location", Value(server_.url("/location") + query)},
                   {"currentConditions", Value(server_.url("/current") + query)},
                   {"forecast", Value(server_.url("/forecast") + query)},
                   {"PartnerAppUrl", Value(server_.url("/store/app/weather-partner"))},
                   {"PartnerSiteUrl", Value(server_.url("/partner"))}};
    Dictionary large{{"26", Value("weather_large_26.png")}};
    Dictionary small{{"29", Value("weather_small_29.png")},
                     {"11", Value("weather_small_11.png")},
                     {"26", Value("weather_small_26.png")},
                     {"32", Value("weather_small_32.png")},
                     {"34", Value("weather_small_34.png")}};
    QXConfigManager::configureWithDictionary(
        Dictionary{{"WeatherAPI", Value(std::move(api))},
                   {"WeatherIconsLarge", Value(std::move(large))},
                   {"WeatherIconsSmall", Value(std::move(small))}},
        true);
}

}  // namespace velmo::testing
