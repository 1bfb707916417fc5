// Returning to the foreground: fresh data needs no download, stale data
// offline gives one notice, a stalled refresh download is cancelled by
// leaving the application, and a first start cancelled the same way ends once.

#include <gtest/gtest.h>

#include "Classes/Database/WritableDatabaseManager.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

class ForegroundRefreshTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        listen();
    }
    void TearDown() override {
        registration_.reset();
        StartupTest::TearDown();
    }
    void listen() {
        registration_ = platform::ObserverRegistration(
            notifications(),
            notifications().addObserver("kDatabaseUpdatedNotif", nullptr,
                                        [this](const platform::Notification&) { ++updates_; }));
    }

    std::shared_ptr<VelmoAppDelegate> startWithData(Value syncPeriod) {
        writeShipped(shippedSettings(syncPeriod));
        serveDownload(shippedSettings(syncPeriod), 5);
        auto delegate = launch();
        EXPECT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
        runUntilIdle();
        return delegate;
    }
    void leave(VelmoAppDelegate& delegate) {
        delegate.applicationWillResignActive();
        delegate.applicationDidEnterBackground();
    }
    void comeBack(VelmoAppDelegate& delegate) {
        delegate.applicationWillEnterForeground();
        delegate.applicationDidBecomeActive();
    }
    std::size_t loadingScreenDismissals() {
        std::size_t count = 0;
        for (const auto& event : host().eventsOfKind(ui::ScreenEvent::Kind::Dismissed))
            count += event.screen == "VelmoLoadingViewController" ? 1 : 0;
        return count;
    }
    bool indicatorShown() { return platform().networkActivity().isVisible(); }

    int updates_ = 0;
    platform::ObserverRegistration registration_;
};

TEST_F(ForegroundRefreshTest, FreshDataNeedsNoDownload) {
    auto delegate = startWithData(Value(3600));
    ASSERT_EQ(downloadRequests(), 1);
    leave(*delegate);
    advance(60);
    comeBack(*delegate);
    delegate->updateDBAfterEnteringForeground();  // as the visible list asks
    runUntilIdle();
    EXPECT_EQ(downloadRequests(), 1);
    EXPECT_FALSE(delegate->databaseNeedsUpdateAfterEnteringForeground());
    EXPECT_TRUE(mainScreenShown());
    EXPECT_FALSE(indicatorShown());
}

TEST_F(ForegroundRefreshTest, StaleDataOfflineShowsOneNotice) {
    auto delegate = startWithData(Value(60));
    advance(120);
    leave(*delegate);
    platform().setOffline(true);
    comeBack(*delegate);
    EXPECT_TRUE(delegate->databaseNeedsUpdateAfterEnteringForeground());
    delegate->updateDBAfterEnteringForeground();
    delegate->updateDBAfterEnteringForeground();  // a second screen asks too
    runUntilIdle();

    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Network Unavailable"});
    EXPECT_EQ(host().currentAlert()->message,
              "You are currently offline. Some content may be out-of-date or unavailable.");
    EXPECT_FALSE(delegate->databaseNeedsUpdateAfterEnteringForeground());
    EXPECT_EQ(downloadRequests(), 1);
    EXPECT_TRUE(mainScreenShown());
}

TEST_F(ForegroundRefreshTest, LeavingDuringAStalledRefreshCancelsItAndShowsTheMainScreenOnce) {
    auto delegate = startWithData(Value(60));
    std::size_t dismissedBefore = loadingScreenDismissals();
    advance(120);
    leave(*delegate);
    stallDownloads(true);
    comeBack(*delegate);
    delegate->updateDBAfterEnteringForeground();
    // The refresh waits behind the loading screen (the stalled download is
    // not waited for: the loop is not run to idle here).
    EXPECT_TRUE(delegate->refreshingDatabase());
    EXPECT_TRUE(delegate->applicationIsLaunching());
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
    EXPECT_TRUE(indicatorShown());

    leave(*delegate);
    runUntilIdle();
    advance(1);
    EXPECT_FALSE(delegate->refreshingDatabase());
    EXPECT_FALSE(delegate->applicationIsLaunching());
    EXPECT_FALSE(delegate->notificationsSuspended());
    EXPECT_FALSE(indicatorShown());
    EXPECT_TRUE(mainScreenShown());
    EXPECT_EQ(loadingScreenDismissals() - dismissedBefore, 1u);
    EXPECT_EQ(updates_, 1);  // the first start's only
    EXPECT_FALSE(delegate->configDatabase()->updateInProgress());
}

TEST_F(ForegroundRefreshTest, LeavingDuringTheFirstDownloadEndsTheStartOnce) {
    stallDownloads(true);
    auto delegate = launch();
    // Run the start's turns up to the download, without waiting for it.
    while (!delegate->configDatabase()->updateInProgress())
        ASSERT_TRUE(loop().runOnce());
    EXPECT_TRUE(indicatorShown());

    leave(*delegate);
    runUntilIdle();
    advance(1);
    // Ended once, as a failed download: the update decision is passed (the
    // screens get the content database) and, with no content, the first-use
    // notice stands over the loading screen.
    EXPECT_TRUE(delegate->databaseIsUpdated());
    EXPECT_TRUE(delegate->database());
    EXPECT_FALSE(delegate->applicationIsLaunching());
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Data Unavailable"});
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
    EXPECT_FALSE(indicatorShown());
    EXPECT_EQ(updates_, 0);

    // Back with a working server: the refresh brings the content in.
    stallDownloads(false);
    serveDownload(shippedSettings(), 5);
    comeBack(*delegate);
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    advance(1);
    EXPECT_EQ(updates_, 1);
    EXPECT_EQ(loadingScreenDismissals(), 1u);
    EXPECT_TRUE(host().visibleAlerts().empty());
}

}  // namespace
}  // namespace velmo::testing
