// Video playback without the application: one video at a time, the
// position kept when the player stops and shown again, paused there, on
// return to the foreground, the broken video's alert, the audio session
// switched for playback and back, and an unknown player class falling back
// to the platform's player.

#include <gtest/gtest.h>

#include "Classes/Database/ApplicationServices.h"
#include "media/QXBVideoHelper.h"
#include "media/QXVideoViewController.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

using platform::MovieFinishReason;
using platform::MoviePlaybackState;

// The fixture puts a root controller in the window, registers the player class and selects it by
// name before each test.
class VideoPlaybackTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        platform().window().setRootViewController(root);
        platform().window().makeKeyAndVisible();
        runUntilIdle();
        QXVideoViewController::registerPlayerClass();
        QXBVideoHelper::setVideoPlayerClassName(QXVideoViewController::kClassName);
    }

    void TearDown() override {
        root.reset();
        HeadlessTest::TearDown();
    }

    // Null when nothing is presented on the root or when the presented controller is of another
    // class.
    std::shared_ptr<QXVideoViewController> player() const {
        return std::dynamic_pointer_cast<QXVideoViewController>(root->presentedViewController());
    }
    std::vector<std::string> alertTitles() {
        std::vector<std::string> titles;
        for (const auto& alert : host().visibleAlerts())
            titles.push_back(alert->title);
        return titles;
    }
    // Posts the background and foreground notifications back to back and then runs the loop once.
    void leaveAndComeBack() {
        notifications().post(kApplicationDidEnterBackgroundNotification);
        notifications().post(kApplicationWillEnterForegroundNotification);
        runUntilIdle();
    }

    std::shared_ptr<ui::ViewController> root;
};

TEST_F(VideoPlaybackTest, TwoRequestsPresentOnePlayerUntilTheFirstEnds) {
    // The first request starts playback; a second one while it plays is refused, and an empty
    // address is refused too.
    EXPECT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/first.mp4"));
    EXPECT_FALSE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/second.mp4"));
    EXPECT_FALSE(QXBVideoHelper::playVideoWithUrl(""));
    runUntilIdle();
    ASSERT_TRUE(player());
    EXPECT_EQ(host().presentedChainNames(), std::vector<std::string>{"QXVideoViewController"});
    EXPECT_EQ(player()->moviePlayer().contentURL(), "http://127.0.0.1:1/first.mp4");
    EXPECT_EQ(player()->moviePlayer().playbackState(), MoviePlaybackState::Playing);
    // Only one platform movie player exists for the accepted video.
    EXPECT_EQ(platform().moviePlayers().size(), 1u);

    // Played to the end: the player closes and the next video may start.
    player()->moviePlayer().reportFinished(MovieFinishReason::PlaybackEnded);
    runUntilIdle();
    EXPECT_FALSE(player());
    // The finished video leaves no current playback, which is what lets the second address start.
    EXPECT_FALSE(QXBVideoHelper::currentPlayback());
    EXPECT_TRUE(alertTitles().empty());
    EXPECT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/second.mp4"));
    runUntilIdle();
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->moviePlayer().contentURL(), "http://127.0.0.1:1/second.mp4");
}

TEST_F(VideoPlaybackTest, TheVideoComesBackPausedWhereItStoppedAfterTheForeground) {
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    auto first = player();
    ASSERT_TRUE(first);
    // A weak pointer to the first movie player, to check it is gone once the player is shown
    // again.
    std::weak_ptr<platform::MoviePlayer> firstPlayer = first->sharedMoviePlayer();

    // The reader leaves; the player stops 12.5 s in and reports its end
    // while the application is away.
    notifications().post(kApplicationDidEnterBackgroundNotification);
    // Position, stop and end are reported while the application is in the background.
    first->moviePlayer().reportPlaybackTime(12.5);
    first->moviePlayer().reportPlaybackState(MoviePlaybackState::Stopped);
    first->moviePlayer().reportFinished(MovieFinishReason::UserExited);
    runUntilIdle();
    first.reset();
    // The playback helper outlives the closed player and keeps the 12.5 s position.
    auto helper = QXBVideoHelper::currentPlayback();
    ASSERT_TRUE(helper);
    EXPECT_DOUBLE_EQ(helper->location(), 12.5);

    notifications().post(kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    auto again = player();
    ASSERT_TRUE(again);
    // Coming back builds a new movie player; the old one is released.
    EXPECT_TRUE(firstPlayer.expired());
    EXPECT_EQ(host().presentedChainNames(), std::vector<std::string>{"QXVideoViewController"});
    EXPECT_EQ(again->moviePlayer().contentURL(), "http://127.0.0.1:1/clip.mp4");
    // The new player starts paused at the saved position and does not autoplay.
    EXPECT_EQ(again->moviePlayer().playbackState(), MoviePlaybackState::Paused);
    EXPECT_DOUBLE_EQ(again->moviePlayer().currentPlaybackTime(), 12.5);
    EXPECT_FALSE(again->moviePlayer().shouldAutoplay);
}

TEST_F(VideoPlaybackTest, AComebackWhilePlayerIsStillUpReplacesIt) {
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    auto first = player();
    first->moviePlayer().reportPlaybackTime(3);
    first->moviePlayer().reportPlaybackState(MoviePlaybackState::Stopped);
    // The first player is still presented, stopped at 3 s, when the application leaves and comes
    // back.
    leaveAndComeBack();
    runUntilIdle();
    // One player on screen, the new one, paused at 3 s; the old one's end
    // did not end the playback.
    ASSERT_TRUE(player());
    EXPECT_NE(player(), first);
    EXPECT_EQ(host().presentedChainNames(), std::vector<std::string>{"QXVideoViewController"});
    EXPECT_DOUBLE_EQ(player()->moviePlayer().currentPlaybackTime(), 3);
    // The old player is finished, yet the playback stays current, so its end did not close the
    // playback.
    EXPECT_TRUE(first->moviePlayer().hasFinished());
    EXPECT_TRUE(QXBVideoHelper::currentPlayback());
}

TEST_F(VideoPlaybackTest, OfflineTheVideoDoesNotComeBackAndTheCheckSaysSo) {
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    notifications().post(kApplicationDidEnterBackgroundNotification);
    // The stop happens in the background, so a foreground return would normally bring the video
    // back.
    player()->moviePlayer().stop(MovieFinishReason::UserExited);
    runUntilIdle();
    ASSERT_FALSE(player());
    // Offline before the return, so no player comes back.
    platform().setOffline(true);
    notifications().post(kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    EXPECT_FALSE(player());

    // The check returns false while offline and raises the alert read below.
    EXPECT_FALSE(QXBVideoHelper::onlineCheckWithDialog());
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->title, "Network Unavailable");
    EXPECT_EQ(host().currentAlert()->message,
              "You are currently offline. We are unable to show you this video.");
}

TEST_F(VideoPlaybackTest, ABrokenVideoSaysItCannotBePlayed) {
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/broken.mp4"));
    runUntilIdle();
    ASSERT_TRUE(player());
    // An end with a playback error closes the player and raises a single alert.
    player()->moviePlayer().reportFinished(MovieFinishReason::PlaybackError);
    runUntilIdle();
    EXPECT_FALSE(player());
    ASSERT_EQ(alertTitles(), std::vector<std::string>{"Cannot Play Video"});
    EXPECT_EQ(host().currentAlert()->message,
              "An error occurred playing video. Please try again later.");
    // The alert has one button, "OK".
    EXPECT_EQ(host().currentAlert()->buttons, std::vector<std::string>{"OK"});
    // The failure ended the playback: another video may start.
    EXPECT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
}

TEST_F(VideoPlaybackTest, TheAudioSessionPlaysBackWhilePlayingAndGoesBackToAmbient) {
    auto& session = platform().audioSession();
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    // While playing, both the shared session and the player report the Playback category.
    EXPECT_EQ(session.category(), platform::AudioSessionCategory::Playback);
    EXPECT_EQ(player()->audioSessionCategory(), platform::AudioSessionCategory::Playback);
    // Pressing Done closes playback and puts the session back to Ambient.
    ASSERT_TRUE(player()->pressButton("Done"));
    runUntilIdle();
    EXPECT_EQ(session.category(), platform::AudioSessionCategory::Ambient);

    // A refusal is logged with the operation, and playback goes on.
    platform::LogCapture log;
    // Makes the next category change fail with "busy".
    session.setFailure("busy");
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    ASSERT_TRUE(player());
    // Playback starts even though the session refused the category.
    EXPECT_EQ(player()->moviePlayer().playbackState(), MoviePlaybackState::Playing);
    // The log line names the method and the category, followed by the failure text.
    EXPECT_TRUE(
        log.contains("QXVideoViewController::videoPlaybackStateChanged: Failed setting "
                     "AVAudioSession's category to AVAudioSessionCategoryPlayback. "
                     "Error: busy"));
    // The refused change left the session at Ambient.
    EXPECT_EQ(session.category(), platform::AudioSessionCategory::Ambient);
}

TEST_F(VideoPlaybackTest, AnUnknownPlayerClassFallsBackToThePlatformPlayer) {
    // A name no registered player class has; SetUp selects the real class again before the next
    // test.
    QXBVideoHelper::setVideoPlayerClassName("NoSuchPlayer");
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    EXPECT_EQ(host().presentedChainNames(),
              std::vector<std::string>{"MPMoviePlayerViewController"});
    // The helper keeps the platform player's class name from then on.
    EXPECT_EQ(QXBVideoHelper::videoPlayerClassName(), "MPMoviePlayerViewController");
}

}  // namespace
}  // namespace velmo::testing
