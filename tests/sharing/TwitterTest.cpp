// The Twitter service against the sample backend's Twitter API: sharing
// through the composer with the access prompt and its refusals, the four
// signed API calls and their errors.

#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "platform/ui/TweetComposeViewController.h"
#include "sharing/TwitterManager.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

// Records the delegate callbacks in order and ignores their errors.
struct Outcome : TwitterManagerDelegate {
    Strings heard;
    void twitterActionDidFinish(const std::optional<TwitterError>&) override {
        heard.push_back("finish");
    }
    void twitterActionDidFail(const std::optional<TwitterError>&) override {
        heard.push_back("fail");
    }
};

class TwitterTest : public ShareTest {
  protected:
    // A new manager for each share, presenting from root_, with the delegate set after the
    // section's parameters. The outcome is returned after idle so the caller can check what was
    // heard.
    std::shared_ptr<Outcome> share() {
        auto outcome = std::make_shared<Outcome>();
        auto manager = std::make_shared<TwitterManager>(root_);
        manager->configureParametersForSection("Article", *story("Storm"));
        manager->setTwitterDelegate(outcome);
        manager->share();
        runUntilIdle();
        return outcome;
    }
    // Waits for one API call's error (none on success).
    std::optional<TwitterError> call(const std::function<void(TwitterManager::Completion)>& start) {
        // The locals are captured by reference; runUntil keeps the loop running until the callback
        // sets done.
        bool done = false;
        std::optional<TwitterError> error;
        start([&](const std::optional<TwitterError>& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return error;
    }
    void grantAccess() {
        // Asks the store directly and answers its prompt, so later shares and calls go through
        // without a prompt.
        platform().twitterAccounts().requestAccess([](bool, int) {});
        runUntilIdle();
        ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kGrantButton));
        runUntilIdle();
    }
};

TEST_F(TwitterTest, ShareWithoutAnAccountAlertsAndFails) {
    auto outcome = share();
    expectAlert(TwitterManager::kNoAccountTitle, TwitterManager::kNoAccountMessage);
    EXPECT_EQ(outcome->heard, Strings{"fail"});
    EXPECT_FALSE(front<ui::TweetComposeViewController>());
}

TEST_F(TwitterTest, GrantingAccessOpensTheComposerAndASendPostsTheTweet) {
    addSampleTwitterAccount();
    auto outcome = share();
    auto prompt = host().currentAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, platform::TwitterAccountStore::kPromptTitle);
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kGrantButton));
    runUntilIdle();

    auto composer = front<ui::TweetComposeViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->text(), "Storm via @velmo_news");
    // The URL is handed to the composer apart from the text; the posted tweet joins the two with a
    // space.
    EXPECT_EQ(composer->urls(), Strings{"https://example.test/Storm"});
    ASSERT_TRUE(composer->pressButton("send"));
    runUntilIdle();
    EXPECT_FALSE(front<ui::TweetComposeViewController>());
    EXPECT_EQ(outcome->heard, Strings{"finish"});
    // The request reaches the backend after the composer closes, so the test waits for it.
    ASSERT_TRUE(runUntil([&] { return !twitterCalls().empty(); }));
    Value state = backend_->describe("twitter");
    EXPECT_EQ(state["tweets"],
              Value(Array{Value("Storm via @velmo_news https://example.test/Storm")}));
    EXPECT_EQ(TwitterManager::getCurrentUserName(), "velmoreader");
}

TEST_F(TwitterTest, CancelledComposerReportsOnlyTheFinish) {
    addSampleTwitterAccount();
    grantAccess();
    auto outcome = share();
    auto composer = front<ui::TweetComposeViewController>();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->pressButton("cancel"));
    runUntilIdle();
    // A cancelled composer reports finish, not fail, and nothing is sent.
    EXPECT_EQ(outcome->heard, Strings{"finish"});
    EXPECT_TRUE(twitterCalls().empty());
}

TEST_F(TwitterTest, RefusedAccessAlertsAndFailsAndIsNotAskedAgain) {
    addSampleTwitterAccount();
    auto outcome = share();
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kRefuseButton));
    runUntilIdle();
    expectAlert(TwitterManager::kRefusedTitle, TwitterManager::kRefusedMessage);
    EXPECT_EQ(outcome->heard, Strings{"fail"});
    EXPECT_FALSE(TwitterManager::getCurrentUserName());

    // The answer stands: the next share alerts at once, without a prompt.
    outcome = share();
    expectAlert(TwitterManager::kRefusedTitle, TwitterManager::kRefusedMessage);
    EXPECT_EQ(outcome->heard, Strings{"fail"});
}

TEST_F(TwitterTest, ApiCallsAreSignedAndTheirErrorsAreDomainErrorsWithCodeZero) {
    addSampleTwitterAccount();
    addSampleTwitterAccount("second");
    grantAccess();
    // With two accounts, the first one added is the current user.
    EXPECT_EQ(TwitterManager::getCurrentUserName(), "velmoreader");

    struct Case {
        const char* name;
        std::function<void(TwitterManager::Completion)> start;
        bool succeeds;
        const char* path;  // the call that reached the backend, or none
    };
    // A 403 answer still counts as a call made. A tweet id with "/../" or "&id=" is refused before
    // any request is sent, so the backend records nothing.
    const std::vector<Case> cases{
        {"follow", [](auto done) { TwitterManager::followUser("velmonews", done); }, true,
         "POST /twitter/1.1/friendships/create.json"},
        {"follow answered 403", [](auto done) { TwitterManager::followUser("cannotfollow", done); },
         false, "POST /twitter/1.1/friendships/create.json"},
        {"favourite", [](auto done) { TwitterManager::favoriteTweet("12345", done); }, true,
         "POST /twitter/1.1/favorites/create.json"},
        {"retweet", [](auto done) { TwitterManager::retweetTweet("12345", done); }, true,
         "POST /twitter/1.1/statuses/retweet/12345.json"},
        {"retweet of a path", [](auto done) { TwitterManager::retweetTweet("1/../../x", done); },
         false, nullptr},
        {"favourite of a query", [](auto done) { TwitterManager::favoriteTweet("1&id=2", done); },
         false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case leaves only that case's call in twitterCalls().
        backend_->control("twitter", "clear=1");
        auto error = call(c.start);
        EXPECT_EQ(!error.has_value(), c.succeeds);
        if (error) {
            EXPECT_EQ(error->domain, TwitterError::kDomain);
            // Every error, a 403 included, carries kDomain and code 0.
            EXPECT_EQ(error->code, 0);
        }
        EXPECT_EQ(twitterCalls(), c.path ? Strings{c.path} : Strings{});
    }
    // What a refused follow leaves: nobody followed; a follow: the name.
    EXPECT_FALSE(call([](auto done) { TwitterManager::followUser("velmonews", done); }));
    EXPECT_EQ(backend_->describe("twitter")["following"], Value(Array{Value("velmonews")}));
}

TEST_F(TwitterTest, ReadingATweetAnswersItsDataAndRateLimitsAreErrors) {
    addSampleTwitterAccount();
    grantAccess();
    std::string data;
    std::optional<TwitterError> error;
    bool done = false;
    TwitterManager::getASingleTweet("777", [&](const std::string& body, const auto& e) {
        data = body;
        error = e;
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(error);
    EXPECT_NE(data.find("Sample tweet 777"), std::string::npos);

    backend_->control("twitter", "ratelimit=1");
    auto limited = call([](auto finished) { TwitterManager::followUser("velmonews", finished); });
    ASSERT_TRUE(limited);
    // A rate-limited answer is an error like any other, still with code 0.
    EXPECT_EQ(limited->code, 0);
}

TEST_F(TwitterTest, CallsWithoutAnAccountOrWithLostSecretsFail) {
    auto error = call([](auto done) { TwitterManager::followUser("velmonews", done); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 0);

    // An account whose secrets the store no longer has signs nothing.
    addSampleTwitterAccount();
    grantAccess();
    // Blanking the stored token makes the next call fail before any request reaches the backend.
    platform().credentials().setSecret("twitter/twitter-1/token", "");
    error = call([](auto done) { TwitterManager::followUser("velmonews", done); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(twitterCalls().empty());
}

TEST_F(TwitterTest, AWrongSignatureIsRefusedByTheService) {
    auto& accounts = platform().twitterAccounts();
    // The account is added by hand with the right token but a wrong consumer secret. The signed
    // request reaches the service, which refuses it, and no one is followed.
    accounts.setConsumer("velmo-sample-consumer", "not-the-secret");
    accounts.addAccount({"twitter-1", "velmoreader"}, "velmo-sample-token",
                        "velmo-sample-token-secret");
    grantAccess();
    auto error = call([](auto done) { TwitterManager::followUser("velmonews", done); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(backend_->describe("twitter")["following"].array()->empty());
}

}  // namespace
}  // namespace velmo::testing
