// The launch ad through the whole start: shown when it arrives before or
// after the main screen is due, closed by the reader, failed or timed out
// (the start goes on), never asked for when a first-use screen is due, and
// asked for again when a foreground refresh puts the loading screen back.

#include <gtest/gtest.h>

#include "ads/AdCounter.h"
#include "ads/QenvoAdView.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

using platform::HeadlessAdAnswer;

// The loading zone's id. The request log is checked against it to prove that the launch ad asked
// for this zone.
constexpr int kLoadingZone = 101;

// Fixture for the launch ad. Every test starts with ads enabled in both the shipped and the
// downloaded configuration.
class LaunchAdTest : public StartupTest {
  protected:
    // Takes the settings by value and returns them with an Advertising section added. That section
    // holds the AdsEnabled switch and the loading placement's defaults (site 8, zone
    // kLoadingZone).
    static Dictionary withAds(Dictionary settings, bool enabled = true) {
        Dictionary loading{{"SiteId", Value(8)}, {"ZoneId", Value(kLoadingZone)}};
        settings.set(
            "Advertising",
            Value(Dictionary{{"AdsEnabled", Value(enabled)},
                             {"loading", Value(Dictionary{{"Defaults", Value(loading)}})}}));
        return settings;
    }
    void SetUp() override {
        StartupTest::SetUp();
        // Ads are on by default; a test that needs them off calls useSettings again before
        // launching.
        useSettings(withAds(shippedSettings()));
    }
    // The same settings are shipped and served for download with 4 rows, so the download cannot
    // switch ads off.
    void useSettings(const Dictionary& settings) {
        writeShipped(settings);
        serveDownload(settings, 4);
    }
    // Storing the bundle version and both first-use flags as "NO" makes the start neither a first
    // install nor an upgrade. No first-use screen is then due, and the launch ad may be asked for.
    void noFirstUseScreens() {
        preferences().setObject("_ApplicationVersion", Value(kBundleVersion));
        preferences().setObject("SHOW_COLOR_CHOOSER", Value("NO"));
        preferences().setObject("SHOW_FTUE_HELP_OVERLAY", Value("NO"));
    }
    platform::HeadlessAdServer& ads() { return platform().adServer(); }
    // Only the most recent kit counts, and only when it is an interstitial; any other kind yields
    // null.
    std::shared_ptr<platform::HeadlessAdViewKit> launchKit() {
        auto kit = ads().lastKit();
        return kit && kit->kind() == platform::AdKind::Interstitial ? kit : nullptr;
    }
    bool adShowing() {
        auto kit = launchKit();
        return kit && kit->isShowingInterstitial();
    }
};

TEST_F(LaunchAdTest, AnAdReadyBeforeTheMainScreenShowsUntilClosed) {
    noFirstUseScreens();
    ads().setAnswer(HeadlessAdAnswer::received());
    auto delegate = launch();
    // The ad is ready before the main screen has been requested, so it takes the main screen's
    // place.
    ASSERT_TRUE(runUntil([&] { return delegate->readyToPresentAppLaunchAd(); }, 10));
    EXPECT_FALSE(delegate->showMainScreenRequested());

    ASSERT_TRUE(runUntil([&] { return adShowing(); }, 10));
    // The first request used the loading placement's site and zone with a 5-second time-out, and
    // carried no section parameter.
    const auto& request = ads().requestLog().at(0);
    EXPECT_EQ(request.site, 8);
    EXPECT_EQ(request.zone, kLoadingZone);
    EXPECT_DOUBLE_EQ(request.timeoutSeconds, 5);
    EXPECT_FALSE(request.parameters.contains("section"));
    // The loading screen went down under the black cover; the start is not
    // over until the reader closes the ad.
    EXPECT_TRUE(presented().empty());
    EXPECT_TRUE(delegate->loadingAdBlackViewShown());
    EXPECT_TRUE(delegate->notificationsSuspended());
    EXPECT_TRUE(delegate->loadingViewController());

    // Settling the loop before the close button is pressed lets the ad finish presenting.
    runUntilIdle();
    ASSERT_TRUE(launchKit()->pressCloseButton());
    runUntilIdle();
    // Closing the ad ends the start: the cover, the loading screen and the notification hold all
    // go, and the main screen shows.
    EXPECT_FALSE(delegate->loadingAd());
    EXPECT_FALSE(delegate->loadingAdBlackViewShown());
    EXPECT_FALSE(delegate->loadingViewController());
    EXPECT_FALSE(delegate->notificationsSuspended());
    EXPECT_TRUE(mainScreenShown());
}

TEST_F(LaunchAdTest, AnAdArrivingAfterTheMainScreenIsDueShowsAtOnce) {
    noFirstUseScreens();
    // none() keeps the request unanswered, so the main screen becomes due while the ad is still in
    // flight.
    ads().setAnswer(HeadlessAdAnswer::none());
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return delegate->showMainScreenRequested(); }, 10));
    advance(1);
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});

    // Answering the one pending request now shows the ad at once over the main screen. Because it
    // arrived late, readyToPresentAppLaunchAd stays false.
    EXPECT_EQ(ads().answerRequestsInFlight(HeadlessAdAnswer::received()), 1);
    runUntilIdle();
    EXPECT_TRUE(adShowing());
    EXPECT_TRUE(presented().empty());
    EXPECT_FALSE(delegate->readyToPresentAppLaunchAd());
}

TEST_F(LaunchAdTest, AFailedOrUnansweredAdLetsTheStartGoOn) {
    struct Case {
        const char* name;
        HeadlessAdAnswer answer;
        // This lower bound checks that the start waited: 0 when the failure answers at once, and 5
        // when an answer due at 8 s loses to the time-out.
        double earliest;  // seconds after the start
    };
    const std::vector<Case> cases = {
        {"no ad", HeadlessAdAnswer::failed(404), 0},
        {"late answer: the 5-second time-out wins", HeadlessAdAnswer::received(8), 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        noFirstUseScreens();
        ads().setAnswer(c.answer);
        const double start = loop().now();
        auto delegate = launch();
        ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 20));
        EXPECT_GE(loop().now() - start, c.earliest);
        // Moving past the late answer's 8 s proves that an ad arriving after the time-out is never
        // shown.
        advance(10);
        EXPECT_FALSE(delegate->loadingAd());
        EXPECT_FALSE(delegate->showAppLaunchAd());
        EXPECT_FALSE(delegate->loadingAdBlackViewShown());
        EXPECT_FALSE(delegate->notificationsSuspended());
        EXPECT_FALSE(adShowing());
        EXPECT_EQ(ads().requestLog().size(), 1u);
        // Each case begins in a fresh process, so the request log counts only its own start.
        restartProcess(delegate);
    }
}

TEST_F(LaunchAdTest, NoLaunchAdIsAskedForOnAFirstInstallOrWithAdsOff) {
    struct Case {
        const char* name;
        bool firstInstall;
        bool adsEnabled;
    };
    for (const auto& c : {Case{"first install", true, true}, Case{"ads off", false, false}}) {
        SCOPED_TRACE(c.name);
        useSettings(withAds(shippedSettings(), c.adsEnabled));
        // A first install keeps the first-use flags set, so a first-use screen is due and no ad is
        // requested.
        if (!c.firstInstall)
            noFirstUseScreens();
        ads().setAnswer(HeadlessAdAnswer::received());
        auto delegate = launch();
        // The wait ends once something is on the navigation stack and the loading screen is gone,
        // which means the start has finished.
        ASSERT_TRUE(runUntil([&] { return !stack().empty() && presented().empty(); }, 10));
        EXPECT_TRUE(ads().requestLog().empty());
        EXPECT_FALSE(delegate->showAppLaunchAd());
        restartProcess(delegate);
    }
}

TEST_F(LaunchAdTest, AForegroundRefreshResetsAdCountsAndAsksForALaunchAdAgain) {
    // A SyncPeriod of 60 makes the configuration stale after the advance(120) below, so coming
    // back to the foreground triggers a refresh.
    useSettings(withAds(shippedSettings(Value(60))));
    noFirstUseScreens();
    // A failed answer (code 0) lets the first start reach the main screen without showing an ad.
    ads().setAnswer(HeadlessAdAnswer::failed(0));
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // Gives the refresh a non-zero count to reset.
    AdCounter::instance().incrementAdCountForZone("article_premium", "politics");

    advance(120);  // the configuration is stale now
    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    delegate->applicationDidBecomeActive();
    // The visible main list asks for the update as soon as the application
    // is back; ask here only when it has not happened yet.
    if (delegate->databaseNeedsUpdateAfterEnteringForeground())
        delegate->updateDBAfterEnteringForeground();
    EXPECT_FALSE(delegate->databaseNeedsUpdateAfterEnteringForeground());

    // The refresh reset every zone's ad count and sent a second launch-ad request while the
    // loading screen was back.
    EXPECT_EQ(AdCounter::instance().adCountForZone("article_premium", "politics"), 0);
    EXPECT_EQ(ads().requestLog().size(), 2u);
    // The refresh has to finish before the test ends; otherwise it would still be running at
    // tear-down.
    ASSERT_TRUE(runUntil([&] { return mainScreenShown() && !delegate->refreshingDatabase(); }, 10));
}

}  // namespace
}  // namespace velmo::testing
