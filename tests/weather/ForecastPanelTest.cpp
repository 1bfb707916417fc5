// The five-day forecast panel: its days from a forecast answer, weekday
// labels across daylight-saving changes, the mask on failure, and the
// partner link.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "support/HeadlessTest.h"
#include "support/WeatherServer.h"
#include "weather/WeatherForecastCellViewController.h"
#include "weather/WeatherForecastDays.h"

namespace velmo {
namespace {

using platform::LocationCoordinate;
using Panel = WeatherForecastCellViewController;
using testing::WeatherServer;

// Sets the process's time zone for the test's lifetime.
class ScopedTimeZone {
  public:
    // Keeps the previous TZ, if there is one, then sets the new zone; tzset makes the C time
    // functions read it.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Restores the earlier zone, or removes TZ when there was none, so later tests see the
    // original setting.
    ~ScopedTimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> old_;
};

class ForecastPanelTest : public testing::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The weather server is configured before any panel loads.
        server_.configure();
    }

    std::shared_ptr<Panel> loadedPanel(LocationCoordinate coordinate) {
        auto panel = std::make_shared<Panel>(coordinate);
        // Loading the view starts the update for a valid coordinate, as the checks right after
        // load in the first test show.
        panel->loadViewIfNeeded();
        return panel;
    }

    WeatherServer server_;
};

TEST_F(ForecastPanelTest, ShowsFiveDaysWithTheNightPartAndAMissingMaximum) {
    ScopedTimeZone utc("UTC");
    // The clock starts on Sunday 2026-12-13 09:00 UTC.
    auto panel = loadedPanel(LocationCoordinate::at(47.5, -122.25));
    // Right after load, the request is pending and the mask says so.
    EXPECT_TRUE(panel->updating());
    EXPECT_TRUE(panel->maskVisible());
    EXPECT_EQ(panel->maskText(), "Updating...");
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));

    // Exactly one forecast request, with the coordinate as given.
    EXPECT_EQ(server_.requests(), std::vector<std::string>{"forecast?lat=47.5&lon=-122.25"});
    EXPECT_FALSE(panel->maskVisible());
    // Today's missing maximum shows as "-°"; later days use weekday abbreviations.
    EXPECT_EQ(panel->dayViews(),
              (std::vector<Panel::DayView>{{"Today", "weather_small_29.png", "-°/40°"},
                                           {"Mon", "weather_small_11.png", "58°/44°"},
                                           {"Tue", "weather_small_26.png", "55°/41°"},
                                           {"Wed", "weather_small_32.png", "57°/40°"},
                                           {"Thu", "weather_small_34.png", "61°/46°"}}));
    EXPECT_EQ(panel->lastUpdated(), "Last updated: 9:00 AM UTC, Sun, December 13");
    ASSERT_TRUE(panel->forecast());
    EXPECT_TRUE(panel->forecast()->isArray());
}

TEST_F(ForecastPanelTest, AShortForecastOrAnUnknownIconLeavesOutOnlyWhatIsMissing) {
    auto forecast = json::parse(R"([{"maxTemp":50,"day":{"icon":99}},{"minTemp":3}])");
    ASSERT_TRUE(forecast);
    // Two forecast items give only two entries, named firstday and secondday.
    Dictionary entries = weather_days::forecastEntries(*forecast, loop().now());
    ASSERT_EQ(entries.size(), 2u);
    // Icon 99 maps to no image name, and the missing minimum shows as "-°"; on the second day the
    // missing maximum shows the same way.
    EXPECT_EQ(Panel::configureDaysForcast(entries.get("firstday")),
              (Panel::DayView{"Today", "", "50°/-°"}));
    EXPECT_EQ(Panel::configureDaysForcast(entries.get("secondday")).temperature, "-°/3°");
}

TEST_F(ForecastPanelTest, WeekdaysFollowTheCalendarAcrossDaylightSavingChanges) {
    ScopedTimeZone newYork("America/New_York");
    struct Case {
        const char* name;
        std::time_t now;
        std::vector<std::string> labels;  // 1 to 4 days ahead
    };
    const std::vector<Case> cases = {
        // Sunday 2026-11-01 00:30 EDT; the clocks go back at 02:00: a day of
        // 86400 seconds later is still Sunday (23:30 EST).
        {"autumn", 1793507400, {"Mon", "Tue", "Wed", "Thu"}},
        // Saturday 2026-03-07 23:30 EST; the clocks go forward on Sunday at
        // 02:00: 86400 seconds later is already Monday (00:30 EDT).
        {"spring", 1772944200, {"Sun", "Mon", "Tue", "Wed"}},
    };
    for (const auto& c : cases) {
        // Labels a failure with the case's name.
        SCOPED_TRACE(c.name);
        // The fixture's own check: stepping by seconds goes wrong here.
        std::tm later{};
        std::time_t stepped = c.now + 86400;
        localtime_r(&stepped, &later);
        // Eight bytes hold a three-letter weekday abbreviation and its terminator.
        char wrong[8];
        std::strftime(wrong, sizeof wrong, "%a", &later);
        // Shows that the naive step of 86400 seconds lands on another weekday, so the case really
        // crosses a clock change.
        EXPECT_NE(std::string(wrong), c.labels[0]);

        std::vector<std::string> labels;
        // weekdayAfter must count calendar days to give the next four weekday labels.
        for (int day = 1; day <= 4; ++day)
            labels.push_back(weather_days::weekdayAfter(static_cast<double>(c.now), day));
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(ForecastPanelTest, AFailureShowsUnableThenUnavailableAfterTheFade) {
    // Every forecast request now gets status 503.
    server_.set("forecast", {503, "busy"});
    auto panel = loadedPanel(LocationCoordinate::at(47.5, -122.25));
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));
    EXPECT_TRUE(panel->maskVisible());
    EXPECT_EQ(panel->maskText(), "Unable to update");
    // At 2.1 s the switch has not happened yet.
    advance(2.1);
    EXPECT_EQ(panel->maskText(), "Unable to update");
    // 2.2 s after the failure (a step past it: the clock is a double).
    advance(0.11);
    EXPECT_TRUE(panel->maskVisible());
    EXPECT_EQ(panel->maskText(), "Weather Unavailable - Try again later");
    // No days were ever shown.
    EXPECT_TRUE(panel->dayViews().empty());
}

TEST_F(ForecastPanelTest, AFailureAfterAForecastKeepsItAndHidesTheMask) {
    auto panel = loadedPanel(LocationCoordinate::at(47.5, -122.25));
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));
    ASSERT_EQ(panel->dayViews().size(), 5u);

    // A 200 answer whose body is an error object also counts as a failure.
    server_.set("forecast", {200, R"({"class":"error"})"});
    // A new coordinate sends a new request through the failing route.
    panel->updateWeatherInfo(LocationCoordinate::at(1, 2));
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));
    EXPECT_EQ(panel->maskText(), "Unable to update");
    // With days already shown, the mask hides after the fade instead of showing the unavailable
    // text.
    advance(2.21);
    EXPECT_FALSE(panel->maskVisible());
    EXPECT_EQ(panel->dayViews().size(), 5u);
}

TEST_F(ForecastPanelTest, WithoutAPositionNothingIsAsked) {
    // A default coordinate counts as no position.
    auto panel = loadedPanel(LocationCoordinate{});
    runUntilIdle();
    EXPECT_FALSE(panel->updating());
    EXPECT_FALSE(panel->maskVisible());
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ForecastPanelTest, TheFirstProceedOpensTheStoreAndLaterOnesThePartnerSite) {
    auto panel = loadedPanel(LocationCoordinate{});
    EXPECT_EQ(panel->partnerInfo(), Panel::kPartnerInfoText);
    // A station with a space and a slash, to check the link's encoding.
    WeatherChannelManager::setWcStationIdentifier("USWA 0395/..");

    panel->weatherChannelButtonClick();
    ASSERT_TRUE(panel->partnerAlert());
    EXPECT_EQ(panel->partnerAlert()->title, "");
    EXPECT_EQ(panel->partnerAlert()->message,
              "You are now leaving the " + platform().bundle().infoString("CFBundleDisplayName") +
                  " app. This link will take you to an external page.");
    EXPECT_EQ(panel->partnerAlert()->buttons, (std::vector<std::string>{"Proceed", "Cancel"}));
    // Cancel changes nothing.
    panel->partnerAlert()->dismiss(1);
    runUntilIdle();
    EXPECT_TRUE(platform().openedExternalURLs().empty());
    EXPECT_FALSE(preferences().boolForKey(prefs::kWeatherConversion));

    panel->weatherChannelButtonClick();
    // The first Proceed opens the store, sets kWeatherConversion and switches the info line to the
    // link text.
    panel->partnerAlert()->dismiss(0);
    runUntilIdle();
    EXPECT_TRUE(preferences().boolForKey(prefs::kWeatherConversion));
    EXPECT_EQ(panel->partnerInfo(), Panel::kPartnerLinkText);

    panel->weatherChannelButtonClick();
    // With the preference set, this Proceed opens the partner site instead.
    panel->partnerAlert()->dismiss(0);
    runUntilIdle();
    ASSERT_EQ(platform().openedExternalURLs().size(), 2u);
    // Entry [0] is the store from the first Proceed and [1] the partner page. In "USWA 0395/.."
    // the space becomes %20 and the slash becomes %2F, while the dots stay.
    EXPECT_TRUE(platform().openedExternalURLs()[0].ends_with("/store/app/weather-partner"));
    // The station from the service stays one path segment.
    EXPECT_TRUE(platform().openedExternalURLs()[1].ends_with("/partner/home/USWA%200395%2F.."));

    // A panel loaded later starts with the link line.
    EXPECT_EQ(loadedPanel(LocationCoordinate{})->partnerInfo(), Panel::kPartnerLinkText);
}

}  // namespace
}  // namespace velmo
