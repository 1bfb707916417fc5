// The page's video command: refused offline or without an address, one
// player for two requests, no answer when the video ends with the reader
// here, "Network Unavailable" when the reader comes back offline.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "Classes/Database/ApplicationServices.h"
#include "bridge/QXBCommandFactory.h"
#include "media/QXBNativeUICommandPlayVideo.h"
#include "media/QXBVideoHelper.h"
#include "media/QXVideoViewController.h"

namespace velmo::testing {
namespace {

// Puts the video command and the player class in place, with a story screen as the visible root,
// and reads the page's answers through helpers.
class PlayVideoCommandTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        QXBManager::registerCommand<QXBNativeUICommandPlayVideo>();
        QXVideoViewController::registerPlayerClass();
        // The helper creates players by this class name, so player() can cast the presented screen
        // to QXVideoViewController.
        QXBVideoHelper::setVideoPlayerClassName(QXVideoViewController::kClassName);
        screen = storyScreen();
        platform().window().setRootViewController(screen);
        platform().window().makeKeyAndVisible();
        // Runs queued work so the window and its root are shown before any test presents the
        // player from them.
        runUntilIdle();
    }

    // The screens go before the platform they observe.
    void TearDown() override {
        screen.reset();
        BridgeTest::TearDown();
    }

    // Sends one bridge URL through the screen, lets the command run until idle, and returns the
    // scripts it sent back. Taking them empties the queue for the next call.
    std::vector<std::string> call(const std::string& query) {
        navigate(*screen, "zz://NativeUICommand.playVideo?" + query);
        runUntilIdle();
        return answers();
    }
    std::vector<std::string> answers() { return takeAnswers(*screen); }
    std::shared_ptr<QXVideoViewController> player() const {
        return std::dynamic_pointer_cast<QXVideoViewController>(screen->presentedViewController());
    }
    // Counts the asynchronous commands the factory still keeps. A command that waits for the video
    // to end stays counted until it answers or goes.
    std::size_t waitingCommands() const {
        return QXBCommandFactory::instance()->activeAsynchronousCommandCount();
    }

    std::shared_ptr<HostScreen> screen;
};

using Answers = std::vector<std::string>;

// A missing url and an empty url both give code 7. Offline, a request with a url gives code 1.
// None of the three leaves a player, a playback or a waiting command.
TEST_F(PlayVideoCommandTest, RefusedOfflineOrWithoutAnAddress) {
    EXPECT_EQ(
        call("requestId=1"),
        Answers{R"(Api.clientErrorCallback( '1', '{"code":7,"message":"Missing param: url"}' );)"});
    EXPECT_EQ(
        call("requestId=2&url="),
        Answers{R"(Api.clientErrorCallback( '2', '{"code":7,"message":"Missing param: url"}' );)"});
    platform().networkMonitor().setReachable(false);
    EXPECT_EQ(
        call("requestId=3&url=http%3A%2F%2F127.0.0.1%3A1%2Fa.mp4"),
        Answers{
            R"(Api.clientErrorCallback( '3', '{"code":1,"message":"Network Unavailable"}' );)"});
    EXPECT_FALSE(player());
    EXPECT_FALSE(QXBVideoHelper::currentPlayback());
    EXPECT_EQ(waitingCommands(), 0u);
}

// A second request while the first video shows neither answers nor opens a new player, yet both
// commands wait. The PlaybackEnded ending then releases both without sending any script.
TEST_F(PlayVideoCommandTest, TwoRequestsShowOnePlayerAndTheEndAnswersNothing) {
    EXPECT_EQ(call("requestId=1&url=http%3A%2F%2F127.0.0.1%3A1%2Ffirst.mp4"), Answers{});
    EXPECT_EQ(call("requestId=2&url=http%3A%2F%2F127.0.0.1%3A1%2Fsecond.mp4"), Answers{});
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->moviePlayer().contentURL(), "http://127.0.0.1:1/first.mp4");
    EXPECT_EQ(host().presentedChainNames(), std::vector<std::string>{"QXVideoViewController"});
    EXPECT_EQ(waitingCommands(), 2u);

    player()->moviePlayer().reportFinished(platform::MovieFinishReason::PlaybackEnded);
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{});
    EXPECT_EQ(waitingCommands(), 0u);
    EXPECT_FALSE(player());
    EXPECT_FALSE(QXBVideoHelper::currentPlayback());

    // The next request plays again.
    EXPECT_EQ(call("requestId=3&url=http%3A%2F%2F127.0.0.1%3A1%2Fsecond.mp4"), Answers{});
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->moviePlayer().contentURL(), "http://127.0.0.1:1/second.mp4");
}

TEST_F(PlayVideoCommandTest, ARefusedRequestLeavesTheCurrentVideoAlone) {
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/first.mp4"));
    runUntilIdle();
    auto playing = QXBVideoHelper::currentPlayback();
    ASSERT_TRUE(playing);
    // Offline, the request fails at once and its command goes; the video
    // that was playing is still the current one.
    platform().networkMonitor().setReachable(false);
    call("requestId=1&url=http%3A%2F%2F127.0.0.1%3A1%2Fsecond.mp4");
    EXPECT_EQ(waitingCommands(), 0u);
    EXPECT_EQ(QXBVideoHelper::currentPlayback(), playing);
}

// Leaving for the background while the player reports UserExited keeps the command waiting. On
// return with the network down, it answers code 1 and goes.
TEST_F(PlayVideoCommandTest, ComingBackOfflineAnswersNetworkUnavailable) {
    EXPECT_EQ(call("requestId=1&url=http%3A%2F%2F127.0.0.1%3A1%2Fclip.mp4"), Answers{});
    ASSERT_TRUE(player());
    // The player stops as the reader leaves: the command waits.
    notifications().post(kApplicationDidEnterBackgroundNotification);
    player()->moviePlayer().reportFinished(platform::MovieFinishReason::UserExited);
    runUntilIdle();
    EXPECT_EQ(answers(), Answers{});
    EXPECT_EQ(waitingCommands(), 1u);

    // The network is switched off before the foreground notification is posted, so it is already
    // unreachable when the reader comes back.
    platform().networkMonitor().setReachable(false);
    notifications().post(kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    EXPECT_EQ(
        answers(),
        Answers{
            R"(Api.clientErrorCallback( '1', '{"code":1,"message":"Network Unavailable"}' );)"});
    EXPECT_EQ(waitingCommands(), 0u);
    // The command that started the playback ends it as it goes.
    EXPECT_FALSE(QXBVideoHelper::currentPlayback());
}

}  // namespace
}  // namespace velmo::testing
