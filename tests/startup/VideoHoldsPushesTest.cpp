// A breaking-news push that arrives while a video is on screen waits for the
// player to close, then is announced as any held push is.

#include <gtest/gtest.h>

#include "media/QXBVideoHelper.h"
#include "media/QXVideoViewController.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/Platform.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

using VideoHoldsPushesTest = StartupTest;

// The order is launch to the main screen, present the player, deliver a push, then close the
// player. advance(5) lets start-up settle, so suspension is off before playback begins.
TEST_F(VideoHoldsPushesTest, APushDuringPlaybackIsShownOnlyAfterThePlayerCloses) {
    serveDownload(shippedSettings(), 5);
    preferences().setObject("FTUE_V2", Value("NO"));
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    advance(5);
    ASSERT_FALSE(delegate->notificationsSuspended());

    // Port 1 on 127.0.0.1. The test checks presentation and suspension, not playback.
    ASSERT_TRUE(QXBVideoHelper::playVideoWithUrl("http://127.0.0.1:1/clip.mp4"));
    runUntilIdle();
    auto player = std::dynamic_pointer_cast<QXVideoViewController>(
        host().presentedChain().empty() ? nullptr : host().presentedChain().back());
    ASSERT_TRUE(player);
    EXPECT_TRUE(delegate->notificationsSuspended());

    // Delivered while suspended, the push is held: after 10 s no alert has appeared and a
    // notification is pending.
    platform().remoteNotifications().deliver(
        Dictionary{{"aps", Dictionary{{"alert", Value("During the video")}}}});
    advance(10);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{});
    EXPECT_TRUE(PushNotificationsHelper::notificationPending());

    ASSERT_TRUE(player->pressButton("Done"));
    // Drops the test's reference before the loop runs, after the Done press dismisses it.
    player.reset();
    runUntilIdle();
    EXPECT_TRUE(host().presentedChain().empty());
    EXPECT_FALSE(delegate->notificationsSuspended());
    // About two seconds after the player closes, the held push appears with the title "BREAKING
    // NEWS", not the payload's alert text.
    advance(2.1);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"BREAKING NEWS"});
}

}  // namespace
}  // namespace velmo::testing
