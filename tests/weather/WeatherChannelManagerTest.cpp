// The weather service's client against a service on a loopback port: the
// address it asks for a coordinate, what counts as an answer and what as a
// failure, and a newer request replacing a pending one.

#include <gtest/gtest.h>

#include "qxkernel/Utility/QXConfigManager.h"
#include "support/HeadlessTest.h"
#include "support/WeatherServer.h"
#include "weather/WeatherChannelManager.h"

namespace velmo {
namespace {

using platform::LocationCoordinate;
using testing::WeatherServer;

// Keeps every result in arrival order, with the manager's currentLookupKey as read at that moment,
// and counts failures; heard() turns true on the first callback of either kind.
struct RecordingWeatherDelegate : WeatherChannelDelegate {
    std::vector<Value> results;
    std::vector<std::string> resultKinds;
    int failures = 0;
    const WeatherChannelManager* manager = nullptr;
    void weatherChannelDidGetResult(const Value& result) override {
        results.push_back(result);
        // With no manager set, an empty kind is recorded in place of a key.
        resultKinds.push_back(manager ? manager->currentLookupKey() : "");
    }
    void weatherChannelFailedToGetResult() override { ++failures; }
    bool heard() const { return failures > 0 || !results.empty(); }
};

class WeatherChannelManagerTest : public testing::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        server_.configure();
        // The delegate needs the manager to read the lookup key while a result is being delivered,
        // so it gets the manager before the manager gets the delegate.
        delegate_->manager = &manager_;
        manager_.delegate = delegate_;
    }

    WeatherServer server_;
    WeatherChannelManager manager_;
    std::shared_ptr<RecordingWeatherDelegate> delegate_ =
        std::make_shared<RecordingWeatherDelegate>();
};

// The shortest text of each degree: 40 gives "40" and 0.1 gives "0.1". These texts fill the
// location template, which gives "location?lat=47.5&lon=-122.25".
TEST_F(WeatherChannelManagerTest, FillsTheTemplateWithTheShortestTextOfEachDegree) {
    EXPECT_EQ(WeatherChannelManager::coordinateText(47.5), "47.5");
    EXPECT_EQ(WeatherChannelManager::coordinateText(-122.25), "-122.25");
    EXPECT_EQ(WeatherChannelManager::coordinateText(0.1), "0.1");
    EXPECT_EQ(WeatherChannelManager::coordinateText(40), "40");

    manager_.getLocationInfoFor(LocationCoordinate::at(47.5, -122.25));
    ASSERT_TRUE(runUntil([&] { return delegate_->heard(); }));
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"location?lat=47.5&lon=-122.25"});
    ASSERT_EQ(delegate_->results.size(), 1u);
    EXPECT_EQ(delegate_->resultKinds.front(), "location");
    // "Seattle" comes from the body the loopback service answers for "location".
    EXPECT_EQ(delegate_->results.front()["city"].stringOr(""), "Seattle");
}

TEST_F(WeatherChannelManagerTest, EachLookupUsesItsOwnTemplate) {
    const auto here = LocationCoordinate::at(47.5, -122.25);
    manager_.getCurrentConditionsFor(here);
    // Waiting for the first result before the second request keeps the forecast from replacing the
    // pending current-conditions request.
    ASSERT_TRUE(runUntil([&] { return delegate_->results.size() == 1; }));
    manager_.getForecastFor(here);
    ASSERT_TRUE(runUntil([&] { return delegate_->results.size() == 2; }));
    EXPECT_EQ(delegate_->resultKinds, (std::vector<std::string>{"currentConditions", "forecast"}));
    EXPECT_TRUE(delegate_->results[1].isArray());
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"current?lat=47.5&lon=-122.25",
                                                            "forecast?lat=47.5&lon=-122.25"}));
}

// A status other than 200 fails even when the body is valid, and so do a body that is not JSON, an
// empty body, an empty object or array, an object whose "class" is "error", and a bare number.
// Only a non-empty object or array is a result.
TEST_F(WeatherChannelManagerTest, AnswersThatAreNoWeatherAreFailures) {
    struct Case {
        const char* name;
        WeatherServer::Answer answer;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"not found", {404, WeatherServer::kLocationBody}, true},
        {"server error", {500, "{}"}, true},
        {"not JSON", {200, "<html>maintenance</html>"}, true},
        {"empty body", {200, ""}, true},
        {"empty object", {200, "{}"}, true},
        {"empty array", {200, "[]"}, true},
        {"error object", {200, R"({"class":"error","message":"unknown place"})"}, true},
        {"a number", {200, "42"}, true},
        {"an object", {200, R"({"city":"Seattle"})"}, false},
        {"an array", {200, R"([{"minTemp":40}])"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One delegate serves every case, so its record is cleared before each one.
        delegate_->results.clear();
        delegate_->failures = 0;
        server_.set("location", c.answer);
        manager_.getLocationInfoFor(LocationCoordinate::at(1, 2));
        ASSERT_TRUE(runUntil([&] { return delegate_->heard(); }));
        // Letting everything settle after the first callback would show a second callback, so each
        // answer must give exactly one.
        runUntilIdle();
        EXPECT_EQ(delegate_->failures, c.fails ? 1 : 0);
        EXPECT_EQ(delegate_->results.size(), c.fails ? 0u : 1u);
    }
}

// A refused connection is one failure. A lookup with no template in the configuration is also a
// failure, delivered through the same delegate call.
TEST_F(WeatherChannelManagerTest, AConnectionThatFailsOrAMissingTemplateIsAFailure) {
    testing::RefusingPort refusing;
    // The "WeatherAPI" entry now holds only a "location" template, and it points at a port that
    // refuses connections.
    QXConfigManager::configureWithDictionary(Dictionary{
        {"WeatherAPI", Value(Dictionary{{"location", Value(refusing.url("/l?lat=%%LAT%%"))}})}});
    manager_.getLocationInfoFor(LocationCoordinate::at(1, 2));
    ASSERT_TRUE(runUntil([&] { return delegate_->heard(); }));
    EXPECT_EQ(delegate_->failures, 1);

    // No "forecast" template at all.
    manager_.getForecastFor(LocationCoordinate::at(1, 2));
    // The count rises from 1 to 2; no result arrives.
    ASSERT_TRUE(runUntil([&] { return delegate_->failures == 2; }));
    EXPECT_TRUE(delegate_->results.empty());
}

// The second request replaces the pending first one. The delegate hears one result and no failure,
// and the last request the service saw carries the second coordinate.
TEST_F(WeatherChannelManagerTest, OnlyTheLastOfTwoRequestsIsAnswered) {
    manager_.getLocationInfoFor(LocationCoordinate::at(10, 20));
    manager_.getLocationInfoFor(LocationCoordinate::at(30, 40));
    ASSERT_TRUE(runUntil([&] { return delegate_->heard(); }));
    // Whatever became of the first one, nothing more arrives.
    advance(WeatherChannelManager::kWeatherRequestTimeout + 1);
    runUntilIdle();
    ASSERT_EQ(delegate_->results.size(), 1u);
    EXPECT_EQ(delegate_->failures, 0);
    auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "location?lat=30&lon=40");
}

// The station identifier is one value for the whole process. It starts empty, keeps what was set
// and is empty again after restartApplication.
TEST_F(WeatherChannelManagerTest, TheStationIsOneForTheApplication) {
    EXPECT_EQ(WeatherChannelManager::wcStationIdentifier(), "");
    WeatherChannelManager::setWcStationIdentifier("USWA0395");
    EXPECT_EQ(WeatherChannelManager::wcStationIdentifier(), "USWA0395");
    restartApplication();
    EXPECT_EQ(WeatherChannelManager::wcStationIdentifier(), "");
}

}  // namespace
}  // namespace velmo
