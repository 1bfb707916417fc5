/*
 * Serves three JSON weather lookups for a coordinate plus a static partner page. Each lookup route
 * goes through answer: the lat and lon are validated first, then one fault plan and one copy of
 * the settings decide the body, and respond sends it. The error and evening switches live in a
 * SwitchSettings copy that keepAsInitial and reset move along with the shared fault switches.
 */
#include "WeatherService.h"

#include <charconv>

#include "RequestLog.h"

namespace velmo::backend {
namespace {

// A coordinate parameter in decimal degrees within the bound.
std::optional<double> weatherDegrees(const httplib::Request& request, const char* name,
                                     double bound) {
    // Returns nothing when the parameter is missing, not all consumed, or out of range; answer
    // turns any of these into a 400.
    if (!request.has_param(name))
        return std::nullopt;
    std::string text = request.get_param_value(name);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "47.6" passes, "47.6x" or " 47.6" fail, and lat "91" fails the 90
    // bound. The negated range test also rejects a NaN, which would pass the two comparisons if
    // they were not negated.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !(value >= -bound && value <= bound))
        return std::nullopt;
    return value;
}

nlohmann::json weatherLocationAnswer(double latitude, double longitude) {
    // The place is fixed; only the coordinates are echoed back from the request.
    return {{"city", "Seattle"},       {"state", "WA"},   {"country", "US"},
            {"parentLoc", "USWA0395"}, {"lat", latitude}, {"lon", longitude}};
}

nlohmann::json weatherCurrentAnswer() {
    return {{"text", "Cloudy"}, {"temp", 54}, {"wxIcon", 26}, {"feelsLike", 52}};
}

nlohmann::json weatherForecastAnswer(bool evening) {
    const int highs[] = {60, 58, 55, 57, 61};
    const int lows[] = {45, 44, 41, 40, 46};
    const int dayIcons[] = {30, 11, 26, 32, 34};
    const int nightIcons[] = {29, 11, 27, 31, 33};
    nlohmann::json days = nlohmann::json::array();
    // The parallel arrays are read at the same index, so day i takes highs[i], lows[i] and its two
    // icons.
    for (int index = 0; index < 5; ++index) {
        nlohmann::json day{{"maxTemp", highs[index]},
                           {"minTemp", lows[index]},
                           {"day", {{"icon", dayIcons[index]}, {"text", "Partly Cloudy"}}},
                           {"night", {{"icon", nightIcons[index]}, {"text", "Clear"}}}};
        // evening only alters today, index 0, removing maxTemp and the day part and leaving
        // minTemp and night.
        if (index == 0 && evening) {
            day.erase("maxTemp");
            day.erase("day");
        }
        days.push_back(std::move(day));
    }
    return days;
}

}  // namespace

std::vector<SwitchInfo> WeatherService::switches() const {
    auto list = FaultSwitches::switches();
    list.push_back(
        {"error", false,
         "error=1       answer {\"class\":\"error\"} with status 200 (an unknown place)"});
    list.push_back(
        {"evening", false, "evening=1     today's forecast has no maxTemp and only a night part"});
    return list;
}

std::optional<std::string> WeatherService::applySwitch(const std::string& key,
                                                       const std::string& value) {
    if (key == "error" || key == "evening") {
        auto on = parseSwitchFlag(value);
        if (!on)
            return key + " wants 1 or 0";
        // The conditional picks a reference to one of the two fields, so one lambda sets either
        // switch under the settings lock.
        settings_.change([&](Settings& settings) {
            (key == "error" ? settings.error : settings.evening) = *on;
        });
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

nlohmann::json WeatherService::describe() const {
    auto out = faults_.describe();
    Settings settings = settings_.get();
    out["error"] = settings.error;
    out["evening"] = settings.evening;
    out["paths"] = {"/weather/location", "/weather/current", "/weather/forecast",
                    "/weather/partner"};
    return out;
}

void WeatherService::answer(const httplib::Request& request, httplib::Response& response,
                            const std::string& lookup) {
    // Coordinates are checked before the fault plan is taken, so a bad request gets its 400
    // whatever faults are set.
    auto latitude = weatherDegrees(request, "lat", 90);
    auto longitude = weatherDegrees(request, "lon", 180);
    if (!latitude || !longitude) {
        response.status = 400;
        response.set_header(kNoteHeader, "weather wants lat and lon in degrees");
        response.set_content("wants ?lat=DEGREES&lon=DEGREES\n", "text/plain");
        return;
    }
    FaultPlan plan = faults_.take();
    Settings settings = settings_.get();
    nlohmann::json body;
    // error wins over the lookup kind, so all three lookups answer the same error body with status
    // 200.
    if (settings.error) {
        body = {{"class", "error"}, {"code", 404}, {"message", "no weather for this place"}};
    } else if (lookup == "location") {
        body = weatherLocationAnswer(*latitude, *longitude);
    } else if (lookup == "current") {
        body = weatherCurrentAnswer();
    } else {
        body = weatherForecastAnswer(settings.evening);
    }
    // garbage replaces the JSON with text that is not JSON but keeps the JSON content type.
    std::string text = plan.garbage ? std::string("<html>not weather</html>") : body.dump();
    response.set_header(kNoteHeader, "weather " + lookup + (settings.error ? " (error)" : ""));
    respond(plan, request, text, "application/json", response, context_);
}

void WeatherService::mount(httplib::Server& server) {
    for (const char* lookup : {"location", "current", "forecast"}) {
        std::string kind = lookup;
        server.Get("/weather/" + kind,
                   [this, kind](const httplib::Request& request, httplib::Response& response) {
                       answer(request, response, kind);
                   });
    }
    // The partner page takes an optional /home/ segment of 1 to 32 letters, digits, underscores or
    // hyphens; it needs no coordinates and ignores the fault switches and settings.
    server.Get(R"(/weather/partner(/home/[A-Za-z0-9_-]{1,32})?)", [](const httplib::Request&,
                                                                     httplib::Response& response) {
        response.set_content(
            "<!doctype html><title>Weather partner</title><h1>Detailed forecast</h1>", "text/html");
    });
}

}  // namespace velmo::backend
