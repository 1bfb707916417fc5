// The hand-over from the loading screen to the main screen: the clean-up
// after it runs once, and the launch ad may come in between.

#include <gtest/gtest.h>

#include "ads/QenvoAdView.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// An interstitial whose answer the test decides.
class ScriptedAd : public QenvoAdView {
  public:
    // Receive and Fail answer on a later main-loop turn; Silent never answers, so the request
    // stays open.
    enum class Answer { Receive, Fail, Silent };
    explicit ScriptedAd(Answer answer) : QenvoAdView(true), answer_(answer) {}

    // Counts every request, then, unless Silent, posts the answer so the delegate hears it only
    // after the current call returns.
    void update() override {
        ++requests;
        if (answer_ == Answer::Silent)
            return;
        // The posted task holds only weak references: an ad or delegate released before the loop
        // runs turns the answer into a no-op instead of a call on a destroyed object.
        std::weak_ptr<QenvoAdView> weakSelf = weak_from_this();
        Answer answer = answer_;
        platform::mainLoop().post([weakSelf, answer] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto target = self->delegate.lock();
            if (!target)
                return;
            if (answer == Answer::Receive) {
                target->adViewDidReceiveAd(*self);
            } else {
                target->adViewDidFailToReceiveAd(*self, 1);
            }
        });
    }
    // Simulates the user closing the interstitial by calling the delegate directly, without going
    // through the loop.
    void pressClose() {
        if (auto target = delegate.lock())
            target->adViewCloseButtonPressed(*this);
    }
    int requests = 0;

  private:
    Answer answer_;
};

// The application's delegate with a scripted launch ad, counting the
// releases of held notifications and able to ask for the main screen again.
class ProbeDelegate : public VelmoAppDelegate {
  public:
    // Registers the probe as the shared delegate before returning it, so code that reaches the
    // delegate through the shared accessor reaches this probe.
    static std::shared_ptr<ProbeDelegate> make() {
        auto delegate = std::make_shared<ProbeDelegate>();
        setShared(delegate);
        return delegate;
    }

    std::shared_ptr<ScriptedAd> ad;
    bool askTwice = false;
    int releases = 0;

    // Counts only releases (suspended == false) and still forwards to the base, so
    // notificationsSuspended() keeps following the calls.
    void setNotificationsSuspended(bool suspended) override {
        if (!suspended)
            ++releases;
        VelmoAppDelegate::setNotificationsSuspended(suspended);
    }

  protected:
    // Starts the scripted ad only when the delegate allows a loading-screen ad and the test
    // supplied one; start(nullptr) means no ad at all.
    void configureLaunchAd() override {
        if (canShowLoadingScreenAd() && ad)
            startLaunchAd(ad);
    }
    // With askTwice set, the main screen is requested a second time after the normal final stage,
    // so the test can check that the hand-over runs once.
    void finalStartupStage() override {
        VelmoAppDelegate::finalStartupStage();
        if (askTwice)
            showMainScreen();
    }
};

class MainScreenHandOverTest : public StartupTest {
  protected:
    // A start that may show a launch ad: no first-use screen pending.
    void SetUp() override {
        StartupTest::SetUp();
        // Every start in this fixture downloads the shipped settings with 4 content items.
        serveDownload(shippedSettings(), 4);
    }
    // Marks the current bundle version as already seen and both first-use screens as declined, so
    // no first-use screen is due and a launch ad may show.
    void noFirstUseScreens() {
        preferences().setObject("_ApplicationVersion", Value(kBundleVersion));
        preferences().setObject("SHOW_COLOR_CHOOSER", Value("NO"));
        preferences().setObject("SHOW_FTUE_HELP_OVERLAY", Value("NO"));
    }
    // Runs the start in the platform's order: finish launching, then become active.
    std::shared_ptr<ProbeDelegate> start(std::shared_ptr<ScriptedAd> ad, bool askTwice = false) {
        auto delegate = ProbeDelegate::make();
        delegate->ad = std::move(ad);
        delegate->askTwice = askTwice;
        delegate->applicationDidFinishLaunching({});
        delegate->applicationDidBecomeActive();
        return delegate;
    }
    // Counts dismissal events of the loading screen class, showing the clean-up after the
    // hand-over ran exactly once.
    int loadingScreenDismissals() {
        int count = 0;
        for (const auto& event : host().eventsOfKind(ui::ScreenEvent::Kind::Dismissed)) {
            if (event.screen == "VelmoLoadingViewController")
                ++count;
        }
        return count;
    }
};

TEST_F(MainScreenHandOverTest, ASecondRequestForTheMainScreenChangesNothing) {
    auto delegate = start(nullptr, true);
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // One more second lets any work queued by the second request run before anything is counted.
    advance(1);

    EXPECT_EQ(loadingScreenDismissals(), 1);
    EXPECT_EQ(delegate->releases, 1);
    // Exactly one first-use screen, although the colour chooser is pending too.
    EXPECT_EQ(stack(), (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                                 "HelpOverlayViewController"}));
    EXPECT_EQ(preferences().stringForKey("SHOW_COLOR_CHOOSER"), "YES");
}

TEST_F(MainScreenHandOverTest, NoLaunchAdWhenAFirstUseScreenIsDue) {
    auto ad = std::make_shared<ScriptedAd>(ScriptedAd::Answer::Receive);
    auto delegate = start(ad);
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    // Without noFirstUseScreens a first-use screen is due, so the ad is never even requested and
    // showAppLaunchAd stays false.
    EXPECT_EQ(ad->requests, 0);
    EXPECT_FALSE(delegate->showAppLaunchAd());
}

TEST_F(MainScreenHandOverTest, AReceivedLaunchAdShowsUntilClosed) {
    noFirstUseScreens();
    auto ad = std::make_shared<ScriptedAd>(ScriptedAd::Answer::Receive);
    auto delegate = start(ad);
    // Receive answers on a loop turn, so the test runs the loop until the interstitial is up.
    ASSERT_TRUE(runUntil([&] { return ad->isShowingInterstitial(); }, 10));

    EXPECT_EQ(ad->requests, 1);
    EXPECT_DOUBLE_EQ(ad->requestTimeout, 5);
    EXPECT_TRUE(delegate->loadingAdBlackViewShown());
    EXPECT_FALSE(delegate->readyToPresentAppLaunchAd());
    // The loading screen went down without animation; the start is not over
    // until the ad is closed.
    EXPECT_TRUE(presented().empty());
    // The held notifications stay suspended while the ad is up; only closing it releases them.
    EXPECT_EQ(delegate->releases, 0);
    EXPECT_TRUE(delegate->notificationsSuspended());

    // Closing finishes the hand-over: ad state, black view and loading controller are cleared, the
    // notifications are released once and the main screen shows.
    ad->pressClose();
    EXPECT_FALSE(ad->isShowingInterstitial());
    EXPECT_FALSE(delegate->loadingAd());
    EXPECT_FALSE(delegate->loadingAdBlackViewShown());
    EXPECT_FALSE(delegate->loadingViewController());
    EXPECT_EQ(delegate->releases, 1);
    EXPECT_TRUE(mainScreenShown());
}

TEST_F(MainScreenHandOverTest, AFailedLaunchAdLetsTheMainScreenThrough) {
    noFirstUseScreens();
    auto ad = std::make_shared<ScriptedAd>(ScriptedAd::Answer::Fail);
    auto delegate = start(ad);
    // A failed answer takes the same path as no ad: one release and one loading-screen dismissal.
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    advance(1);
    EXPECT_EQ(ad->requests, 1);
    EXPECT_FALSE(delegate->loadingAd());
    EXPECT_FALSE(delegate->showAppLaunchAd());
    EXPECT_EQ(delegate->releases, 1);
    EXPECT_EQ(loadingScreenDismissals(), 1);
}

TEST_F(MainScreenHandOverTest, TheStartWaitsForAnUnansweredLaunchAd) {
    noFirstUseScreens();
    auto ad = std::make_shared<ScriptedAd>(ScriptedAd::Answer::Silent);
    auto delegate = start(ad);
    // Draining the loop and moving the clock one second still leaves only the loading screen
    // presented, since nothing answered the ad.
    runUntilIdle();
    advance(1);
    EXPECT_TRUE(delegate->showMainScreenRequested());
    EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});

    // The answer arrives late: the ad shows at once.
    delegate->launchAdDidReceiveAd();
    runUntilIdle();
    EXPECT_TRUE(ad->isShowingInterstitial());
}

}  // namespace
}  // namespace velmo::testing
