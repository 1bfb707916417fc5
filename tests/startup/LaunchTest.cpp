// Whole starts of the application delegate: the three run-loop turns, the
// update decision, the download and import, the final stage and the
// hand-over to the main screen.

#include <gtest/gtest.h>

#include "Classes/LoadingViewController.h"
#include "Classes/Settings/HelpOverlayViewController.h"
#include "Classes/VelmoLoadingViewController.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/Files.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// Fixture for whole starts. It records the virtual time of every "kDatabaseUpdatedNotif", which
// marks an import having run.
class LaunchTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        // Observing starts before any launch, so the import of the first start is counted too.
        observeUpdates();
    }
    void TearDown() override {
        registration_.reset();  // before the platform and its centre go
        StartupTest::TearDown();
    }

    // Counts "kDatabaseUpdatedNotif" and notes the virtual time of each.
    void observeUpdates() {
        // Each start's list begins empty, so assertions on updatedAt_ see only imports since the
        // last observeUpdates.
        updatedAt_.clear();
        registration_ = platform::ObserverRegistration(
            notifications(), notifications().addObserver("kDatabaseUpdatedNotif", nullptr,
                                                         [this](const platform::Notification&) {
                                                             // The virtual time is stored, not just a count, so
                                                             // tests can check when the import ran relative to
                                                             // the start.
                                                             updatedAt_.push_back(loop().now());
                                                         }));
    }

    // The downloaded configuration: the same address, a new section and a
    // value that overrides the shipped one.
    Dictionary downloadedSettings(Value syncPeriod = Value(3600), bool syncInBackground = false) {
        // Only DatabaseURL is always present. Leaving out SyncPeriod makes the data stale at once,
        // so every start downloads.
        Dictionary database{{"DatabaseURL", Value(server_->url("/Velmo.db"))}};
        if (!syncPeriod.isNull())
            database.set("SyncPeriod", syncPeriod);
        if (syncInBackground)
            database.set("SyncInBackground", Value(true));
        // "Both" exists in the shipped configuration too, and the downloaded value must win the
        // merge. "Downloaded" exists only here.
        return Dictionary{
            {"ConfigDatabase", Value(database)},
            {"Shipped", Value(Dictionary{{"Both", Value("downloaded")}})},
            {"Downloaded", Value(Dictionary{{"New", Value(1)}})},
        };
    }

    // The observer is dropped before the process goes away and registered again afterwards.
    // updatedAt_ then counts only the next start.
    void restart(std::shared_ptr<VelmoAppDelegate>& delegate) {
        registration_.reset();
        restartProcess(delegate);
        observeUpdates();
    }

    // Virtual times of the imports since the last observeUpdates.
    std::vector<double> updatedAt_;
    // Owns the observer; resetting it removes the observer from the notification centre.
    platform::ObserverRegistration registration_;
};

TEST_F(LaunchTest, FirstInstallWaitsForTheDownloadThenShowsTheMainScreen) {
    serveDownload(downloadedSettings(), 5);
    const double start = loop().now();
    auto delegate = launch();

    // First turn: the loading screen is up before any database work.
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
    EXPECT_TRUE(delegate->notificationsSuspended());
    // In the first turn no database is open yet; it opens only after the import.
    EXPECT_EQ(delegate->database(), nullptr);

    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    EXPECT_EQ(downloadRequests(), 1);
    // Imported once, a quarter of a second after the download finished.
    ASSERT_EQ(updatedAt_.size(), 1u);
    // The import runs 0.25 virtual seconds after the start, so it follows the download in the same
    // moment rather than at once.
    EXPECT_DOUBLE_EQ(updatedAt_[0] - start, 0.25);
    EXPECT_EQ(countContentItems(contentPath()), 5);
    ASSERT_NE(delegate->database(), nullptr);

    // The merged configuration is in the store and in the file that replaced
    // the working copy.
    Value expected(Dictionary{
        {"ConfigDatabase", Value(Dictionary{{"DatabaseURL", Value(server_->url("/Velmo.db"))},
                                            {"SyncPeriod", Value(3600)}})},
        {"Reachability", Value(Dictionary{{"TestHost", Value("127.0.0.1")}})},
        {"Shipped", Value(Dictionary{{"OnlyShipped", Value(1)}, {"Both", Value("downloaded")}})},
        {"Downloaded", Value(Dictionary{{"New", Value(1)}})},
    });
    // The merge keeps shipped-only keys (OnlyShipped, Reachability), takes the downloaded value
    // for Both and adds the Downloaded section. The file on disk and the configuration in memory
    // must match.
    EXPECT_EQ(readSettings(workingPath()), expected);
    EXPECT_EQ(Value(QXConfigManager::configuration()), expected);

    EXPECT_FALSE(delegate->loadingViewController());
    EXPECT_FALSE(delegate->notificationsSuspended());
    EXPECT_FALSE(delegate->applicationIsLaunching());
    EXPECT_EQ(delegate->requestedRemoteNotificationTypes(), 6);

    // First install: both first-use flags were set; the help overlay shows
    // first (over the radial menu, which opens once by itself) and leads to
    // the colour chooser when dismissed.
    EXPECT_EQ(stack(), (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                                 "HelpOverlayViewController"}));
    // The first-use overlay is up, so no loading-screen ad may show at this point.
    EXPECT_FALSE(delegate->canShowLoadingScreenAd());
    // The overlay's flag was consumed when it showed. The colour chooser's flag stays "YES" until
    // the overlay is dismissed.
    EXPECT_EQ(preferences().stringForKey("SHOW_FTUE_HELP_OVERLAY"), "NO");
    EXPECT_EQ(preferences().stringForKey("SHOW_COLOR_CHOOSER"), "YES");
    auto overlay =
        std::dynamic_pointer_cast<HelpOverlayViewController>(host().navigationStack().back());
    ASSERT_TRUE(overlay);
    overlay->dismissViewController();
    EXPECT_EQ(stack(), (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                                 "ColorThemeSelectionViewController"}));

    // Stored preferences of a first start.
    EXPECT_EQ(preferences().stringForKey("_ApplicationVersion"), "2.0");
    EXPECT_EQ(preferences().stringForKey("COLOR_THEME"), "Dark");
    EXPECT_EQ(preferences().stringForKey("SOUNDS"), "YES");
    EXPECT_EQ(preferences().stringForKey("WEATHER_CONVERSION"), "NO");
    EXPECT_EQ(preferences().arrayForKey("TagFilter"),
              (Array{Value("topics"), Value("topstories"), Value("articles")}));
    EXPECT_EQ(preferences().arrayForKey("HorizontalNavBarTagFilter"),
              (Array{Value("topics"), Value("mostpopular"), Value("articles")}));
    // The first-run timestamp is the virtual time of the start.
    EXPECT_DOUBLE_EQ(preferences().doubleForKey("_FirstRunTimestamp"), start);
    EXPECT_TRUE(preferences().hasStoredValue("_ConversionInstallTimestamp"));
    // lastTopicIndex reads as 0 while nothing is stored; the first start never writes it.
    EXPECT_EQ(preferences().integerForKey("lastTopicIndex"), 0);
    EXPECT_FALSE(preferences().hasStoredValue("lastTopicIndex"));
}

TEST_F(LaunchTest, FirstStartThemeFollowsTheDesktopAndAStoredChoiceWins) {
    using platform::Appearance;
    struct Case {
        Appearance desktop;
        std::optional<std::string> stored;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{Appearance::NoPreference, std::nullopt, "Dark"},
                                           {Appearance::Dark, std::nullopt, "Dark"},
                                           {Appearance::Light, std::nullopt, "Light"},
                                           {Appearance::Light, "Dark", "Dark"},
                                           {Appearance::Dark, "Light", "Light"}}) {
        SCOPED_TRACE(c.expected + " from stored " + c.stored.value_or("nothing"));
        // Removed first, so a case without a stored choice really starts with none.
        preferences().removeObjectForKey("COLOR_THEME");
        if (c.stored)
            preferences().setObject("COLOR_THEME", Value(*c.stored));
        platform().device().preferredAppearance = c.desktop;
        auto delegate = launch();
        EXPECT_EQ(preferences().stringForKey("COLOR_THEME"), c.expected);
        // The next start keeps what this one stored, whatever the desktop says.
        restart(delegate);
        // The desktop flips to the opposite appearance (NoPreference becomes Light) to show that
        // the stored theme wins on the next start.
        platform().device().preferredAppearance =
            c.desktop == Appearance::Light ? Appearance::Dark : Appearance::Light;
        delegate = launch();
        EXPECT_EQ(preferences().stringForKey("COLOR_THEME"), c.expected);
        restart(delegate);
    }
}

TEST_F(LaunchTest, DownloadProgressDrivesTheLoadingFrames) {
    serveDownload(downloadedSettings(), 5);
    auto delegate = launch();
    auto loading =
        std::dynamic_pointer_cast<VelmoLoadingViewController>(delegate->loadingViewController());
    ASSERT_TRUE(loading);
    // The progress image stays hidden until the download reports progress.
    EXPECT_TRUE(loading->progressImageHidden());

    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    EXPECT_FALSE(loading->progressImageHidden());
    // A finished download leaves the last frame showing.
    EXPECT_EQ(loading->progressImageName(), "menu_load13.png");
}

TEST_F(LaunchTest, ProgressFrameForAFraction) {
    struct Case {
        float fraction;
        std::optional<int> frame;
    };
    // The cases fit frames 1/13 of the range wide (about 0.07692), numbered from 1. 0.0769 is
    // still frame 1 and 0.077 is frame 2; 0.5 gives frame 7; 1.0 and above stay at 13; a negative
    // fraction has no frame.
    for (Case c : {Case{0.0f, 1}, Case{0.5f, 7}, Case{1.0f, 13}, Case{0.0769f, 1}, Case{0.077f, 2},
                   Case{-1.0f, std::nullopt}, Case{1.5f, 13}}) {
        EXPECT_EQ(VelmoLoadingViewController::progressFrameIndex(c.fraction), c.frame)
            << c.fraction;
    }
}

TEST_F(LaunchTest, OfflineFirstStartStaysOnTheLoadingScreen) {
    platform().setOffline(true);
    auto delegate = launch();
    runUntilIdle();
    advance(1);

    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Data Unavailable");
    EXPECT_EQ(alert->message,
              "This application must have a network connection on first use. Please visit "
              "again when you are online.");
    // An alert without buttons cannot be dismissed, so the first start stays stuck on the loading
    // screen.
    EXPECT_TRUE(alert->buttons.empty());
    EXPECT_EQ(delegate->ftueNoNetworkAlert(), alert);

    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
    EXPECT_TRUE(stack().empty());
    EXPECT_TRUE(updatedAt_.empty());
    EXPECT_TRUE(delegate->notificationsSuspended());
    EXPECT_FALSE(delegate->applicationIsLaunching());
    // The install timestamp is written only by a start that completes.
    EXPECT_FALSE(preferences().hasStoredValue("_ConversionInstallTimestamp"));
}

TEST_F(LaunchTest, TheFirstUseDeadEndIsLeftByReturningOnline) {
    platform().setOffline(true);
    auto delegate = launch();
    runUntilIdle();
    advance(1);
    ASSERT_EQ(alertTitles(), std::vector<std::string>{"Data Unavailable"});

    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    // Going to the background hides the alert; it is kept, not released.
    EXPECT_FALSE(delegate->ftueNoNetworkAlert()->isVisible());

    platform().setOffline(false);
    // Back online with the server ready, the return to the foreground resumes the interrupted
    // first start.
    serveDownload(downloadedSettings(), 5);
    delegate->applicationWillEnterForeground();
    delegate->applicationDidBecomeActive();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    advance(1);

    EXPECT_EQ(updatedAt_.size(), 1u);
    EXPECT_EQ(countContentItems(contentPath()), 5);
    EXPECT_FALSE(delegate->refreshingDatabase());
    EXPECT_FALSE(delegate->applicationIsLaunching());
    EXPECT_FALSE(delegate->notificationsSuspended());
    // The single dismissal is the loading screen's, so the foreground did not stack a second
    // start.
    EXPECT_EQ(host().eventsOfKind(ui::ScreenEvent::Kind::Dismissed).size(), 1u);
}

TEST_F(LaunchTest, LeavingAndReturningAreAnnouncedWithTheDelegateAsSender) {
    auto delegate = launch();
    runUntilIdle();
    std::vector<std::string> heard;
    // Filtering on delegate.get() as sender means only announcements the delegate itself posts are
    // heard.
    auto listen = [&](const char* name) {
        return platform::ObserverRegistration(
            notifications(),
            notifications().addObserver(name, delegate.get(), [&](const platform::Notification& n) {
                heard.push_back(n.name);
            }));
    };
    auto background = listen(kApplicationDidEnterBackgroundNotification);
    auto foreground = listen(kApplicationWillEnterForegroundNotification);

    delegate->applicationWillResignActive();
    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    // Resigning active is not announced; only the background and foreground transitions are.
    EXPECT_EQ(heard, (std::vector<std::string>{kApplicationDidEnterBackgroundNotification,
                                               kApplicationWillEnterForegroundNotification}));
}

TEST_F(LaunchTest, APushThatStartedTheApplicationOpensItsStoryOnceReleased) {
    serveDownload(downloadedSettings(), 5);
    Dictionary payload{{"aps", Value(Dictionary{{"alert", Value("Breaking")}})}};
    auto delegate =
        launch(Dictionary{{"UIApplicationLaunchOptionsRemoteNotificationKey", Value(payload)}});
    // Started by tapping the notification: the story opens directly.
    EXPECT_FALSE(delegate->showAlertForPushNotification());
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // Releasing the held notification opened it, so later pushes are announced.
    EXPECT_TRUE(delegate->showAlertForPushNotification());
}

TEST_F(LaunchTest, FailedDownloadOnFirstStartShowsTheFirstUseNotice) {
    // The server answers 404: the start completes with the shipped data only,
    // which was never imported.
    auto delegate = launch();
    runUntilIdle();
    advance(1);
    EXPECT_EQ(downloadRequests(), 1);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Data Unavailable"});
    EXPECT_TRUE(updatedAt_.empty());
    // The start never leaves the loading screen and nothing is imported.
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
}

TEST_F(LaunchTest, RestartWithFreshDataDoesNotDownload) {
    serveDownload(downloadedSettings(), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    ASSERT_EQ(downloadRequests(), 1);

    restart(delegate);
    delegate = launch();
    runUntilIdle();
    EXPECT_TRUE(mainScreenShown());
    EXPECT_EQ(downloadRequests(), 1);
    // Fresh data means there is no download, no import and no notice.
    EXPECT_TRUE(updatedAt_.empty());
    EXPECT_TRUE(alertTitles().empty());
    // The merged configuration survived the restart in the working copy.
    EXPECT_EQ(QXConfigManager::configForKey("Downloaded")["New"].intValue(), 1);
    EXPECT_EQ(QXConfigManager::configForKey("Shipped")["OnlyShipped"].intValue(), 1);
    // The colour chooser still pending from the first start comes now.
    EXPECT_EQ(stack(), (std::vector<std::string>{"VelmoViewController",
                                                 "ColorThemeSelectionViewController"}));
}

TEST_F(LaunchTest, RestartOfflineWithDataShowsTheOfflineNoticeThenTheMainScreen) {
    // Without a SyncPeriod the data is stale at once, so the restart tries to download.
    serveDownload(downloadedSettings(Value()), 5);  // no SyncPeriod: stale at once
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));

    restart(delegate);
    platform().setOffline(true);
    delegate = launch();
    runUntilIdle();
    advance(1);

    // With data already present the offline notice has an OK button, and the start goes on to the
    // main screen with the 5 rows kept.
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Network Unavailable"});
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message,
              "You are currently offline. Some content may be out-of-date or unavailable.");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(mainScreenShown());
    EXPECT_TRUE(updatedAt_.empty());
    EXPECT_EQ(countContentItems(contentPath()), 5);
    EXPECT_FALSE(delegate->notificationsSuspended());
}

TEST_F(LaunchTest, WithoutSyncPeriodEveryStartDownloads) {
    // The shipped configuration also lacks a SyncPeriod, so neither source can make the data
    // fresh.
    writeShipped(shippedSettings(Value()));
    serveDownload(downloadedSettings(Value()), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    EXPECT_EQ(downloadRequests(), 1);

    restart(delegate);
    serveDownload(downloadedSettings(Value()), 8);
    delegate = launch();
    // The wait covers the import as well as the main screen, so the 8-row count below is final.
    ASSERT_TRUE(runUntil([&] { return mainScreenShown() && !updatedAt_.empty(); }, 10));
    EXPECT_EQ(downloadRequests(), 2);
    EXPECT_EQ(countContentItems(contentPath()), 8);
}

TEST_F(LaunchTest, SyncInBackgroundShowsTheMainScreenWithoutImporting) {
    // The shipped configuration has no SyncInBackground, so the first start still waits for the
    // download and imports it.
    writeShipped(shippedSettings(Value()));
    serveDownload(downloadedSettings(Value(), true), 5);
    // The shipped configuration does not sync in background: the first start
    // waits and imports.
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    ASSERT_EQ(countContentItems(contentPath()), 5);

    restart(delegate);
    serveDownload(downloadedSettings(Value(), true), 7);
    delegate = launch();
    runUntilIdle();
    advance(1);

    EXPECT_TRUE(mainScreenShown());
    EXPECT_EQ(downloadRequests(), 2);
    // The working copy was replaced, but its rows wait for a later start.
    EXPECT_EQ(countContentItems(workingPath()), 7);
    EXPECT_EQ(countContentItems(contentPath()), 5);
    EXPECT_TRUE(updatedAt_.empty());
}

TEST_F(LaunchTest, AStoredConfigurationWithoutConfigDatabaseIsReplacedAtOnce) {
    preferences().setObject("_ApplicationVersion", Value(kBundleVersion));
    // A working copy whose configuration lacks ConfigDatabase. Being offline shows that it is
    // replaced by the shipped file without any download.
    writeConfigDatabase(workingPath(), Dictionary{{"Marker", Value("working")}}, 4);
    platform().setOffline(true);

    auto delegate = launch();
    EXPECT_TRUE(QXConfigManager::containsKey("ConfigDatabase"));
    EXPECT_FALSE(QXConfigManager::containsKey("Marker"));
    EXPECT_EQ(fileBytes(workingPath()), fileBytes(shippedPath()));
    // The replacement's modification date is 0.0.
    EXPECT_EQ(platform::files::modificationDate(workingPath()), 0.0);
}

TEST_F(LaunchTest, UpgradeSetsOnlyTheHelpOverlayFlag) {
    // A stored version other than the bundle's marks the start as an upgrade; both flags start as
    // "NO".
    preferences().setObject("_ApplicationVersion", Value("1.0"));
    preferences().setObject("SHOW_COLOR_CHOOSER", Value("NO"));
    preferences().setObject("SHOW_FTUE_HELP_OVERLAY", Value("NO"));
    serveDownload(downloadedSettings(), 5);

    auto delegate = launch();
    EXPECT_EQ(preferences().stringForKey("SHOW_COLOR_CHOOSER"), "NO");
    EXPECT_EQ(preferences().stringForKey("SHOW_FTUE_HELP_OVERLAY"), "YES");
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    EXPECT_EQ(stack(), (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                                 "HelpOverlayViewController"}));
}

// Without a stored token "YES" asks the platform again (the token callback
// registers); the registration with a token is a runner scenario.
TEST_F(LaunchTest, PushRegistrationFollowsTheStoredChoice) {
    struct Case {
        Value stored;
        int platformTypes;
    };
    // Nothing stored or "YES" both ask the platform for 6; "NO" asks for nothing.
    for (const Case& c : {Case{Value(), 6}, Case{Value("YES"), 6}, Case{Value("NO"), 0}}) {
        std::shared_ptr<VelmoAppDelegate> delegate;
        // Restarting with an empty delegate gives each case a fresh process and a fresh observer.
        restart(delegate);
        serveDownload(downloadedSettings(), 5);
        if (!c.stored.isNull())
            preferences().setObject("NewNotifications", c.stored);
        delegate = launch();
        ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
        EXPECT_EQ(platform().remoteNotifications().requestedRemoteNotificationTypes(),
                  c.platformTypes)
            << c.stored.stringValue();
        // No token is stored, so no registration is made.
        EXPECT_EQ(PushNotificationsHelper::registrationCount(), 0) << c.stored.stringValue();
    }
}

// Which address the update decision asks for.
TEST_F(LaunchTest, UpdateDecisionChoosesTheAddress) {
    serveDownload(downloadedSettings(), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));

    struct Case {
        Value url;
        Value nonCDN;
        bool useCDN;
        std::string requested;  // "" when nothing must be downloaded
    };
    const std::string cdn = server_->url("/Velmo.db");
    const std::string other = server_->url("/other.db");
    // CDN use takes DatabaseURL. Otherwise a DatabaseURLNonCDN, when present, is preferred. With
    // no DatabaseURL and CDN use, nothing is downloaded.
    for (const Case& c : {Case{Value(cdn), Value(), false, "/Velmo.db"},
                          Case{Value(cdn), Value(other), false, "/other.db"},
                          Case{Value(cdn), Value(other), true, "/Velmo.db"},
                          Case{Value(), Value(other), true, ""}}) {
        Dictionary section;
        if (!c.url.isNull())
            section.set("DatabaseURL", c.url);
        if (!c.nonCDN.isNull())
            section.set("DatabaseURLNonCDN", c.nonCDN);
        // Replaces the live configuration with just this section, so each case decides from its
        // own addresses.
        QXConfigManager::configureWithDictionary(Dictionary{{"ConfigDatabase", Value(section)}});
        const int before = downloadRequests();

        // The return value says whether the caller can carry on without waiting for a download.
        bool goOn = delegate->updateCoreDatabase(true, c.useCDN);
        runUntilIdle();
        advance(1);

        // A started download is waited for unless the section says otherwise.
        EXPECT_EQ(goOn, c.requested.empty()) << c.requested;
        EXPECT_EQ(downloadRequests() - before, c.requested.empty() ? 0 : 1);
        if (!c.requested.empty()) {
            EXPECT_EQ(lastRequestPath(), c.requested);
        }
    }
    // Downloads outside a start or refresh import nothing.
    EXPECT_EQ(updatedAt_.size(), 1u);
}

TEST_F(LaunchTest, NoConfigDatabaseSectionNeedsNoWaiting) {
    auto delegate = launch();
    runUntilIdle();
    QXConfigManager::configureWithDictionary(Dictionary{{"Other", Value(1)}});
    // Without a ConfigDatabase section there is nothing to download, so the caller never waits.
    EXPECT_TRUE(delegate->updateCoreDatabase(true));
}

}  // namespace
}  // namespace velmo::testing
