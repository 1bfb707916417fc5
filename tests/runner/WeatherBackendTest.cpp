// The sample backend's weather service: the three answers for a coordinate,
// the coordinate checked, and the switches that make it answer an error
// object, today's evening forecast or another status.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SampleBackendTest.h"

namespace velmo::testing {
namespace {

// The base fixture supplies `client()` and `backend`, which the methods below use.
class WeatherBackendTest : public SampleBackendTest {
  protected:
    // Status and parsed body (discarded when not JSON).
    std::pair<int, nlohmann::json> get(const std::string& path) {
        auto c = client();
        auto result = c.Get(path);
        // A request that gets no response reads as status 0 with a null body.
        if (!result)
            return {0, nullptr};
        // Passing `false` for exceptions makes non-JSON parse to a discarded value instead of
        // throwing.
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }
};

TEST_F(WeatherBackendTest, AnswersTheThreeLookupsForACoordinate) {
    auto [placeStatus, place] = get("/weather/location?lat=47.5&lon=-122.25");
    EXPECT_EQ(placeStatus, 200);
    EXPECT_EQ(place.value("city", ""), "Seattle");
    EXPECT_EQ(place.value("state", ""), "WA");
    EXPECT_FALSE(place.value("parentLoc", "").empty());

    auto [nowStatus, now] = get("/weather/current?lat=47.5&lon=-122.25");
    EXPECT_EQ(nowStatus, 200);
    EXPECT_EQ(now.value("text", ""), "Cloudy");
    EXPECT_TRUE(now["temp"].is_number());
    EXPECT_TRUE(now["wxIcon"].is_number());

    auto [daysStatus, days] = get("/weather/forecast?lat=47.5&lon=-122.25");
    EXPECT_EQ(daysStatus, 200);
    ASSERT_TRUE(days.is_array());
    ASSERT_EQ(days.size(), 5u);
    for (const auto& day : days) {
        EXPECT_TRUE(day["maxTemp"].is_number());
        EXPECT_TRUE(day["minTemp"].is_number());
        EXPECT_TRUE(day["day"]["icon"].is_number());
    }
}

TEST_F(WeatherBackendTest, ACoordinateThatIsNoNumberIsRefused) {
    // Refused queries: no coordinate, no longitude, a word, latitude 91 (above 90), longitude 181
    // (above 180), and a number with trailing characters.
    for (const char* query : {"", "?lat=47.5", "?lat=north&lon=1", "?lat=91&lon=0",
                              "?lat=1&lon=181", "?lat=1x&lon=2"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(get(std::string("/weather/current") + query).first, 400);
    }
}

TEST_F(WeatherBackendTest, SwitchesAnswerAnErrorObjectTheEveningOrAnotherStatus) {
    // `control` gives null when the backend does not take the switch, so this checks that the
    // switch was accepted.
    ASSERT_FALSE(backend.control("weather", "error=1").isNull());
    for (const char* lookup : {"location", "current", "forecast"}) {
        SCOPED_TRACE(lookup);
        auto [status, body] = get(std::string("/weather/") + lookup + "?lat=1&lon=2");
        EXPECT_EQ(status, 200);
        EXPECT_EQ(body.value("class", ""), "error");
    }

    // `reset=1` clears the error switch; otherwise the forecast would still answer an error
    // object.
    ASSERT_FALSE(backend.control("weather", "reset=1&evening=1").isNull());
    auto [status, days] = get("/weather/forecast?lat=1&lon=2");
    EXPECT_EQ(status, 200);
    ASSERT_TRUE(days.is_array());
    ASSERT_EQ(days.size(), 5u);
    // In the evening the first day has only a night part, while the second day is complete.
    EXPECT_FALSE(days[0].contains("maxTemp"));
    EXPECT_FALSE(days[0].contains("day"));
    EXPECT_TRUE(days[0]["night"]["icon"].is_number());
    EXPECT_TRUE(days[1].contains("maxTemp"));

    ASSERT_FALSE(backend.control("weather", "reset=1&status=503&times=1").isNull());
    // With `times=1` only the next request gets 503, and the same request afterwards gets 200.
    EXPECT_EQ(get("/weather/location?lat=1&lon=2").first, 503);
    EXPECT_EQ(get("/weather/location?lat=1&lon=2").first, 200);

    // A value that is no flag changes nothing.
    EXPECT_TRUE(backend.control("weather", "evening=maybe").isNull());
}

}  // namespace
}  // namespace velmo::testing
