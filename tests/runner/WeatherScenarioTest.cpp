// The weather through the headless runner against the sample backend, with
// the script a person runs (docs/scripts/weather.jsonl): the prompt row, the
// reader allowing location use, the summary, the weather feed's forecast.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(WeatherScenarioTest, ThePromptTurnsIntoTheSummaryAndTheFeedShowsTheForecast) {
    RunnerRun run;
    // The runner reports this coordinate as the device location, and that coordinate shows up in
    // the weather URLs checked below.
    ASSERT_TRUE(runDocsScript("weather.jsonl", run, {"--location", "47.5,-122.25"}));
    // An id that is missing gives an empty dictionary, so later lookups read null values and fail
    // as expectations instead of stopping the test.
    auto withId = [&](const char* event, const char* id) {
        for (const auto& each : run.named(event)) {
            if (each.get("id").stringOr("") == id)
                return each;
        }
        return Dictionary{};
    };
    auto firstRow = [&](const char* id) {
        // Without rows, or with an empty list, the result is an empty `Value`.
        const Array* rows = withId("state", id).get("rows").array();
        return rows && !rows->empty() ? (*rows)[0] : Value();
    };

    EXPECT_EQ(firstRow("prompt-row")["kind"].stringOr(""), "weather-prompt") << run.transcript();
    const auto asked = withId("done", "asked");
    EXPECT_TRUE(asked["prompt"].boolValue()) << run.transcript();
    EXPECT_EQ(asked["promptPurpose"].stringOr(""),
              "This information will allow us to provide current weather conditions for your "
              "location.");

    std::vector<std::string> weather;
    // Only the weather requests are kept, in the order they were made. The expected list requires
    // exactly location, current and forecast, each made once.
    for (const auto& request : run.named("request")) {
        const std::string url = request.get("url").stringOr("");
        if (url.find("/weather/") != std::string::npos)
            weather.push_back(url);
    }
    EXPECT_EQ(weather, (std::vector<std::string>{
                           "http://127.0.0.1:8780/weather/location?lat=47.5&lon=-122.25",
                           "http://127.0.0.1:8780/weather/current?lat=47.5&lon=-122.25",
                           "http://127.0.0.1:8780/weather/forecast?lat=47.5&lon=-122.25"}))
        << run.transcript();

    const Value summary = firstRow("summary");
    EXPECT_EQ(summary["kind"].stringOr(""), "weather");
    EXPECT_EQ(summary["title"].stringOr(""), "Seattle, WA");
    EXPECT_EQ(summary["subtitle"].stringOr(""), "Cloudy 54°F");

    const Value forecast = firstRow("forecast");
    EXPECT_EQ(forecast["kind"].stringOr(""), "forecast") << run.transcript();
    // `rfind` at position 0 is a prefix check that includes the two trailing spaces. Anything
    // after the prefix is not checked.
    EXPECT_EQ(forecast["title"].stringOr("").rfind("Seattle, WA: Today 60°/45°  ", 0), 0u)
        << forecast["title"].stringOr("");
}

}  // namespace
}  // namespace velmo::testing
