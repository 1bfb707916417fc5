// The review prompt: due once the first start lies "Timespan" seconds back,
// shown "Delay" seconds after the check, answered once for good; "Rate It!"
// resolves the review address through the store connector.

#include <gtest/gtest.h>

#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// Prompt alerts are recognised only by this title, so it must match the "MessageTitle" written
// into the settings.
constexpr const char* kPromptTitle = "Enjoying Velmo?";
constexpr const char* kFailureText =
    "Unable to connect to the iTunes App Store.\nPlease try again later.";

class ReviewPromptTest : public StartupTest {
  protected:
    // Writes the same "Review" section into the shipped database and the downloaded one (5 items),
    // so the section is present whichever database the start ends up using.
    void useReview(double delay, const std::string& reviewsUrl, double timespan = 3600) {
        Dictionary settings = shippedSettings();
        settings.set("Review", Value(Dictionary{{"Timespan", Value(timespan)},
                                                {"Delay", Value(delay)},
                                                {"MessageTitle", Value(kPromptTitle)},
                                                {"MessageBody", Value("Rate it?")},
                                                {"AppStoreReviewsUrl", Value(reviewsUrl)}}));
        writeShipped(settings);
        serveDownload(settings, 5);
    }
    // The first start lies this far back.
    void installedAgo(double seconds) {
        // Sets the first-run time on the virtual clock; with the default Timespan of 3600,
        // installedAgo(7200) makes the prompt due.
        preferences().setObject("_FirstRunTimestamp", Value(loop().now() - seconds));
    }
    // Counts every prompt shown since the start from the host's alert log, not just the alert on
    // screen now.
    int promptsShown() {
        int count = 0;
        for (const auto& title : alertTitles())
            count += title == kPromptTitle ? 1 : 0;
        return count;
    }
    std::shared_ptr<VelmoAppDelegate> launchToMainScreen() {
        auto delegate = launch();
        // The check runs when the start completes; the clock barely moves.
        EXPECT_TRUE(runUntil([&] { return delegate->databaseIsUpdated(); }, 1));
        return delegate;
    }
};

// With Delay 5, nothing has shown after 4.9 seconds and exactly one prompt after 5.1.
TEST_F(ReviewPromptTest, ShowsDelaySecondsAfterTheCheckAndNoThanksEndsItForGood) {
    useReview(5, "http://127.0.0.1:1/review");
    installedAgo(7200);
    auto delegate = launchToMainScreen();
    EXPECT_TRUE(delegate->reviewPromptPending());

    advance(4.9);
    EXPECT_EQ(promptsShown(), 0);
    advance(0.2);
    ASSERT_EQ(promptsShown(), 1);
    auto prompt = host().currentAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->message, "Rate it?");
    EXPECT_EQ(prompt->buttons, (std::vector<std::string>{"No Thanks", "Rate It!"}));

    ASSERT_TRUE(host().pressAlertButton("No Thanks"));
    runUntilIdle();
    // Answering writes -1 as the first-run time, the marker that keeps the prompt from coming due
    // again; "No Thanks" opens no URL.
    EXPECT_EQ(preferences().doubleForKey("_FirstRunTimestamp"), -1);
    EXPECT_TRUE(platform().openedExternalURLs().empty());

    // Never again, however long the application has been installed.
    setClockOffset(30 * 86400);
    restartProcess(delegate);
    delegate = launchToMainScreen();
    advance(60);
    EXPECT_EQ(promptsShown(), 0);
    EXPECT_FALSE(delegate->reviewPromptPending());
}

// Installed 3600 seconds ago against a Timespan of 86400: not due, even with Delay 0 and 10
// seconds waited.
TEST_F(ReviewPromptTest, NotDueBeforeTheTimespan) {
    useReview(0, "http://127.0.0.1:1/review", 86400);
    installedAgo(3600);
    auto delegate = launchToMainScreen();
    advance(10);
    EXPECT_EQ(promptsShown(), 0);
    EXPECT_FALSE(delegate->reviewPromptPending());
}

// With Delay 0 the prompt shows inside the start itself, so nothing is left pending.
TEST_F(ReviewPromptTest, WithoutDelayThePromptShowsDuringTheStart) {
    useReview(0, "http://127.0.0.1:1/review");
    installedAgo(7200);
    auto delegate = launchToMainScreen();
    EXPECT_EQ(promptsShown(), 1);
    EXPECT_FALSE(delegate->reviewPromptPending());
}

TEST_F(ReviewPromptTest, RateItWithTheConnectionRefusedShowsTheFailureAlert) {
    // A port nobody listens on: the server is gone before the prompt is answered.
    auto closed = std::make_unique<LocalServer>([](httplib::Server&) {});
    // The address is taken before the server goes, so it names a port with nothing listening.
    std::string refused = closed->url("/review");
    closed.reset();

    useReview(0, refused);
    installedAgo(7200);
    auto delegate = launchToMainScreen();
    ASSERT_TRUE(host().pressAlertButton("Rate It!"));
    // The failure alert arrives only after the refused connection is reported, so the loop runs
    // until it appears.
    ASSERT_TRUE(runUntil(
        [&] {
            auto alert = host().currentAlert();
            return alert && alert->message == kFailureText;
        },
        10));
    auto failure = host().currentAlert();
    EXPECT_EQ(failure->title, "");
    EXPECT_EQ(failure->buttons, std::vector<std::string>{"OK"});
    // Even a failed "Rate It!" counts as an answer: the first-run time is -1 and no external URL
    // was opened.
    EXPECT_EQ(preferences().doubleForKey("_FirstRunTimestamp"), -1);
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

// A refresh cancels a prompt still waiting out its 30-second delay.
TEST_F(ReviewPromptTest, ARefreshDropsThePendingPrompt) {
    useReview(30, "http://127.0.0.1:1/review");
    installedAgo(7200);
    auto delegate = launchToMainScreen();
    ASSERT_TRUE(delegate->reviewPromptPending());
    delegate->refreshDatabase();
    EXPECT_FALSE(delegate->reviewPromptPending());
}

}  // namespace
}  // namespace velmo::testing
