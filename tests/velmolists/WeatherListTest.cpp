// The top-stories list with the weather, against a weather service on a
// loopback port: the permission prompt and its answers, the summary row,
// failures and the forecast section of the weather feed.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/WeatherShowingZoomList.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenEvent.h"
#include "support/WeatherServer.h"
#include "velmolists/VelmoListFixture.h"
#include "weather/WeatherForecastCellViewController.h"

namespace velmo::testing {
namespace {

using platform::LocationAuthorizationStatus;
using platform::LocationCoordinate;

const std::vector<std::string> kWeatherFeedTags = {"topics", "weather", "articles"};

class WeatherListTest : public VelmoListTest {
  protected:
    void SetUp() override {
        VelmoListTest::SetUp();
        // The server is configured in SetUp, before any test builds a list, so the requests a list
        // makes while it loads find the server ready.
        server_.configure();
        platform().location().setCurrentLocation(LocationCoordinate::at(47.5, -122.25));
    }

    void TearDown() override {
        // The data source lets go of the platform's notification centre.
        dataSource_.reset();
        VelmoListTest::TearDown();
    }

    // Called before makeList, so the list starts with location already allowed and asks for
    // weather at once, as AnAllowedListAsksAtOnceAndSaysItIsUpdating shows.
    void allowLocation() {
        platform().location().setAuthorizationStatus(LocationAuthorizationStatus::Authorized);
    }

    // Builds a "TagFilter" data source filtered by the given tags in "id desc" order and keeps it
    // in dataSource_ so tests and TearDown can reach it. Loading the view lets rows be read at
    // once. Each call replaces dataSource_, so in a loop the previous list's data source is let go
    // at that point.
    std::shared_ptr<WeatherShowingZoomList> makeList(const std::vector<std::string>& tags) {
        dataSource_ = makeDataSource("TagFilter");
        dataSource_->filterByTags(tags, nullptr, std::string("id desc"));
        auto list = std::make_shared<WeatherShowingZoomList>(dataSource_);
        list->loadViewIfNeeded();
        return list;
    }

    // Runs a full appearance without animation. TheWeatherFeedAsksOnceToTurnLocationOn runs it
    // twice, with a disappearance between, to see whether the alert is built again.
    void appear(ui::ViewController& screen) {
        screen.beginAppearance(false);
        screen.endAppearance(false);
    }

    // Looks only at section 0 and counts both the prompt row and the summary row as weather.
    static bool hasWeatherRow(const WeatherShowingZoomList& list) {
        for (int row = 0; row < list.numberOfRows(0); ++row) {
            auto kind = list.rowInfo(0, row).kind;
            if (kind == "weather" || kind == "weather-prompt")
                return true;
        }
        return false;
    }

    WeatherServer server_;
    std::shared_ptr<VelmoDataSource> dataSource_;
};

// Before the reader answers, selecting the prompt row shows the platform prompt and sends nothing
// to the server. After Authorized, the list asks the location endpoint first and then current
// conditions, both at the fixed position.
TEST_F(WeatherListTest, AllowingLocationUseTurnsThePromptIntoTheSummary) {
    auto list = makeList(kTopStoriesTags);
    ASSERT_EQ(list->rowInfo(0, 0).kind, "weather-prompt");
    EXPECT_EQ(list->rowInfo(0, 0).title, WeatherShowingZoomList::kPromptTitle);
    // Running to idle shows that loading alone never raises the prompt; only selecting row 0 does.
    runUntilIdle();
    EXPECT_FALSE(platform().location().isPromptShown());

    list->didSelectRow(0, 0);
    EXPECT_TRUE(platform().location().isPromptShown());
    EXPECT_EQ(platform().location().lastPromptPurpose(), WeatherShowingZoomList::kLocationPurpose);
    EXPECT_TRUE(server_.requests().empty());

    platform().location().answerPermissionPrompt(LocationAuthorizationStatus::Authorized);
    // Fails the test if the summary forecast never fills in.
    ASSERT_TRUE(runUntil([&] { return !list->summaryForecast().empty(); }));
    EXPECT_EQ(server_.requests(), (std::vector<std::string>{"location?lat=47.5&lon=-122.25",
                                                            "current?lat=47.5&lon=-122.25"}));
    EXPECT_EQ(list->summaryCity(), "Seattle, WA");
    EXPECT_EQ(list->cityLabel(), "Seattle");
    EXPECT_EQ(list->summaryForecast(), "Cloudy 54°F");
    EXPECT_EQ(list->summaryImage(), "weather_large_26.png");
    EXPECT_FALSE(list->messageVisible());
    EXPECT_FALSE(list->isUpdatingLocation());
    // The station identifier is read from WeatherChannelManager itself, not from the list, after
    // the location answer.
    EXPECT_EQ(WeatherChannelManager::wcStationIdentifier(), "USWA0395");

    auto row = list->rowInfo(0, 0);
    EXPECT_EQ(row.kind, "weather");
    EXPECT_EQ(row.title, "Seattle, WA");
    EXPECT_EQ(row.subtitle, "Cloudy 54°F");
}

TEST_F(WeatherListTest, RefusingLocationUseRemovesTheWeatherRow) {
    // Denied and Restricted must behave alike. Each pass resets the status to NotDetermined so the
    // new list shows the prompt row again.
    for (auto answer :
         {LocationAuthorizationStatus::Denied, LocationAuthorizationStatus::Restricted}) {
        SCOPED_TRACE(static_cast<int>(answer));
        platform().location().setAuthorizationStatus(LocationAuthorizationStatus::NotDetermined);
        auto list = makeList(kTopStoriesTags);
        ASSERT_TRUE(hasWeatherRow(*list));
        list->topstoriesPromptButtonClick();
        platform().location().answerPermissionPrompt(answer);
        runUntilIdle();
        EXPECT_FALSE(list->locationAllowed());
        EXPECT_FALSE(hasWeatherRow(*list));
        // With the weather row removed, section 0 holds 6 rows.
        EXPECT_EQ(list->numberOfRows(0), 6);
        EXPECT_FALSE(list->isUpdatingLocation());
    }
    // Checked after both answers: neither refusal caused any request.
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(WeatherListTest, AScriptedAnswerComesAsSoonAsThePlatformAsks) {
    // The answer is scripted before the list exists. Clicking the prompt button is enough, and no
    // answerPermissionPrompt call is needed.
    platform().location().setPermissionAnswer(LocationAuthorizationStatus::Authorized);
    auto list = makeList(kTopStoriesTags);
    list->topstoriesPromptButtonClick();
    ASSERT_TRUE(runUntil([&] { return !list->summaryForecast().empty(); }));
    EXPECT_TRUE(list->locationAllowed());
    EXPECT_EQ(list->latLongLocation(), LocationCoordinate::at(47.5, -122.25));
}

TEST_F(WeatherListTest, AnAllowedListAsksAtOnceAndSaysItIsUpdating) {
    allowLocation();
    auto list = makeList(kTopStoriesTags);
    // Checked before the loop runs: the message and the row's subtitle show "Updating..." as soon
    // as the list is built.
    EXPECT_TRUE(list->messageVisible());
    EXPECT_EQ(list->messageText(), "Updating...");
    EXPECT_EQ(list->rowInfo(0, 0).subtitle, "Updating...");
    ASSERT_TRUE(runUntil([&] { return !list->summaryForecast().empty(); }));
    EXPECT_FALSE(list->messageVisible());
}

TEST_F(WeatherListTest, AFailureSaysUnableThenUnavailableOrHidesAgain) {
    allowLocation();
    struct Case {
        const char* name;
        const char* failing;
        bool unavailable;  // no weather data at all
    };
    // When the location lookup fails there is no weather at all. When only current conditions
    // fail, the city is still known. Each pass resets both endpoints to success before failing
    // one, because server_ keeps its answers between passes.
    for (const Case& c :
         {Case{"location fails", "location", true}, Case{"conditions fail", "current", false}}) {
        SCOPED_TRACE(c.name);
        server_.set("location", {200, WeatherServer::kLocationBody});
        server_.set("current", {200, WeatherServer::kCurrentBody});
        server_.set(c.failing, {500, "down"});
        auto list = makeList(kTopStoriesTags);
        // Waits for the failure text, then runs to idle, so the clock advances from the failure
        // onward.
        ASSERT_TRUE(runUntil([&] { return list->messageText() == "Unable to update"; }));
        runUntilIdle();
        EXPECT_TRUE(list->messageVisible());
        // 2.1 s after the failure the text has not changed yet.
        advance(2.1);
        EXPECT_EQ(list->messageText(), "Unable to update");
        // 2.2 s after the failure (a step past it: the clock is a double).
    advance(0.11);
        if (c.unavailable) {
            EXPECT_TRUE(list->messageVisible());
            EXPECT_EQ(list->messageText(), "Weather Unavailable - Try again later");
            EXPECT_EQ(list->rowInfo(0, 0).subtitle, "Weather Unavailable - Try again later");
        } else {
            EXPECT_FALSE(list->messageVisible());
            EXPECT_EQ(list->rowInfo(0, 0).title, "Seattle, WA");
        }
    }
}

TEST_F(WeatherListTest, TheWeatherFeedAsksOnceToTurnLocationOn) {
    // Location services are off on the device, so opening the weather feed raises the turn-on
    // alert instead of the permission prompt.
    platform().location().setServicesEnabled(false);
    auto list = makeList(kWeatherFeedTags);
    appear(*list);
    ASSERT_TRUE(list->locationAlert());
    EXPECT_EQ(list->locationAlert()->title, "Turn On Location Services");
    EXPECT_EQ(list->locationAlert()->message, WeatherShowingZoomList::kLocationAlertMessage);
    EXPECT_EQ(list->locationAlert()->buttons, std::vector<std::string>{"OK"});
    EXPECT_FALSE(list->haveWeather());
    // With no weather, the list keeps a single section and has no forecast section.
    EXPECT_EQ(list->numberOfSections(), 1);

    auto first = list->locationAlert();
    list->beginDisappearance(false);
    list->endDisappearance(false);
    appear(*list);
    // The second appearance keeps the same alert object, so the alert is shown once. After that
    // the list no longer prompts for location.
    EXPECT_EQ(list->locationAlert(), first);
    EXPECT_FALSE(list->promptAllowLocation());
}

TEST_F(WeatherListTest, TheSummaryOpensTheWeatherFeedWithTheForecastAbove) {
    allowLocation();
    auto list = makeList(kTopStoriesTags);
    ASSERT_TRUE(runUntil([&] { return !list->summaryForecast().empty(); }));
    ASSERT_EQ(list->rowInfo(0, 0).kind, "weather");
    // Selecting the summary opens the weather feed in the same list. The data source's ad section
    // key and the header become "weather", and section 0 shrinks to the one forecast row.
    list->didSelectRow(0, 0);

    EXPECT_EQ(dataSource_->adSectionKey(), std::optional<std::string>("weather"));
    EXPECT_EQ(list->headerSection(), "weather");
    ASSERT_TRUE(list->haveWeather());
    ASSERT_EQ(list->numberOfSections(), 2);
    EXPECT_EQ(list->numberOfRows(0), 1);
    auto panel = list->forecastViewController();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->latLongLocation(), LocationCoordinate::at(47.5, -122.25));
    // Events are cleared before the wait, so the ContentChanged events checked below come only
    // from loading the forecast.
    host().clearEvents();
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));
    ASSERT_EQ(panel->dayViews().size(), 5u);
    // The list's row shows the panel: the backend hears that the list changed.
    bool listChanged = false;
    for (const auto& event : host().eventsOfKind(ui::ScreenEvent::Kind::ContentChanged))
        listChanged = listChanged || event.screen == WeatherShowingZoomList::kInterfaceFile;
    EXPECT_TRUE(listChanged);
    EXPECT_EQ(panel->dayViews()[0].temperature, "-°/40°");

    auto row = list->rowInfo(0, 0);
    EXPECT_EQ(row.kind, "forecast");
    EXPECT_TRUE(row.title.starts_with("Seattle, WA: Today -°/40°")) << row.title;
    EXPECT_EQ(list->headerCityLabel(), "Seattle, WA");

    // A pull asks again for the position and the forecast.
    const auto before = server_.requests().size();
    // A pull is checked by counting requests: exactly one new request is recorded, and it is the
    // forecast at the fixed position.
    list->refreshWeatherForCurrentLocation();
    EXPECT_TRUE(panel->updating());
    ASSERT_TRUE(runUntil([&] { return !panel->updating(); }));
    EXPECT_EQ(server_.requests().size(), before + 1);
    EXPECT_EQ(server_.requests().back(), "forecast?lat=47.5&lon=-122.25");
}

TEST_F(WeatherListTest, OnlyTheLastOfTwoPositionsIsUsed) {
    allowLocation();
    auto list = makeList(kTopStoriesTags);
    // Runs to idle first, so the list's own requests for the fixed position are done before the
    // two new positions arrive back to back.
    runUntilIdle();
    list->locationManagerDidUpdateLocation(LocationCoordinate::at(10, 20));
    list->locationManagerDidUpdateLocation(LocationCoordinate::at(30, 40));
    runUntilIdle();
    auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), "current?lat=30&lon=40");
    // The first position's place was never answered, so its conditions were
    // never asked for.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "current?lat=10&lon=20"), 0);
}

}  // namespace
}  // namespace velmo::testing
