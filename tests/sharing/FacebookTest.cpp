// The Facebook service against the sample backend's Graph paths: sharing
// through the post screen (with a photo: upload, then the feed post), the
// login and permission prompts and their refusals, Graph reads, actions and
// like checks with their error dictionaries (3501 as success, 190 and other
// codes as code 8), and the paths a page may ask for.

#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "platform/FacebookClient.h"
#include "sharing/FacebookManager.h"
#include "sharing/FacebookPostViewController.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;
using Client = platform::FacebookClient;

// Records each delegate callback as a string, in arrival order, with an absent id written as
// "none". It also keeps the last error and result, so a test can compare the whole sequence of
// answers.
struct Heard : FacebookManagerDelegate {
    Strings answers;
    std::optional<Dictionary> error;
    Value result;
    void shareDidFinish(const std::optional<std::string>& id) override {
        answers.push_back("shareDidFinish:" + id.value_or("none"));
    }
    void shareDidFail(const Dictionary& e) override {
        answers.push_back("shareDidFail");
        error = e;
    }
    void shareAborted() override { answers.push_back("shareAborted"); }
    void requestDataSuccess(const Value& r) override {
        answers.push_back("requestDataSuccess");
        result = r;
    }
    void requestDataFailure(const std::optional<Dictionary>& e) override {
        answers.push_back("requestDataFailure");
        error = e;
    }
    void publishActionSuccess(const std::optional<std::string>& id) override {
        answers.push_back("publishActionSuccess:" + id.value_or("none"));
    }
    void publishActionFailure(const Dictionary& e) override {
        answers.push_back("publishActionFailure");
        error = e;
    }
    void hasUserLikedAnUrlSuccess(bool liked) override {
        answers.push_back(std::string("liked:") + (liked ? "yes" : "no"));
    }
    void hasUserLikedAnUrlFailure(const Dictionary& e) override {
        answers.push_back("likedFailure");
        error = e;
    }
};

// Points the shared client's Graph base at the sample backend's /facebook route before any test
// runs.
class FacebookTest : public ShareTest {
  protected:
    void SetUp() override {
        ShareTest::SetUp();
        Client::shared().setGraphBase(backend_->url("/facebook"));
    }
    // Setting the account does not skip the prompts: the tests still answer the login prompt after
    // it.
    void signIn(const std::string& token = "velmo-sample-facebook-token") {
        Client::shared().setAccount("Velmo Reader", token);
    }
    // A manager for the root screen, with its delegate.
    std::pair<std::shared_ptr<FacebookManager>, std::shared_ptr<Heard>> manager(
        Dictionary parameters) {
        auto heard = std::make_shared<Heard>();
        // The manager presents on root_, reports to the Heard delegate and records metrics under
        // /Story/Share.
        auto made = std::make_shared<FacebookManager>(root_);
        made->setParameters(std::move(parameters));
        made->setFacebookDelegate(heard);
        made->setMetricsBasePath("/Story/Share");
        return {made, heard};
    }
    // Presses the button of the prompt with that title.
    void answerPrompt(const std::string& title, const std::string& button) {
        // Fails the test when no alert is up or its title differs, then presses the named button
        // and runs the loop until idle.
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert) << "no prompt " << title;
        EXPECT_EQ(alert->title, title);
        ASSERT_TRUE(host().pressAlertButton(button));
        runUntilIdle();
    }
    bool waitFor(const std::shared_ptr<Heard>& heard) {
        // Runs the loop until the first delegate callback arrives and returns what runUntil
        // returns.
        return runUntil([&] { return !heard->answers.empty(); });
    }
    // A snapshot of the backend's Facebook state: uploaded photos, posts and each arrived request
    // with its path and params.
    Value facebook() { return backend_->describe("facebook"); }
};

TEST_F(FacebookTest, ShareWithAPhotoLogsInUploadsThenPostsWithTheLinkInTheMessage) {
    signIn();
    auto [share, heard] = manager(Dictionary{
        {"message", "Read this"},
        {"name", "Storm"},
        {"link", "https://example.test/storm"},
        {"picture", "https://example.test/storm.jpg"},
        {"photoToUpload", Value(Bytes{0xff, 0xd8, 0xff, 0xe0, 1, 2, 3})},
    });
    // The share first shows the login prompt, then the permission prompt. Each answer is followed
    // by 0.2 s of simulated time before the next prompt or screen is read.
    share->share();
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    advance(0.2);
    answerPrompt(Client::kPermissionTitle, Client::kAllowButton);
    advance(0.2);

    auto post = front<FacebookPostViewController>();
    ASSERT_TRUE(post);
    EXPECT_EQ(post->message(), "Read this");
    // The text typed into the post screen replaces the message passed in the parameters.
    ASSERT_TRUE(post->setFieldValue("message", "Typed by me"));
    ASSERT_TRUE(post->pressButton("post"));
    ASSERT_TRUE(waitFor(heard));

    EXPECT_EQ(heard->answers, Strings{"shareDidFinish:velmo_1"});
    EXPECT_FALSE(front<FacebookPostViewController>());
    Value state = facebook();
    EXPECT_EQ(state["photos"], Value(Array{Value(7)}));
    ASSERT_EQ(state["posts"].array()->size(), 1u);
    const Value& feed = state["posts"][0];
    EXPECT_EQ(feed["object_attachment"], Value("photo-1"));
    EXPECT_EQ(feed["message"], Value("Typed by me ( https://example.test/storm )"));
    EXPECT_TRUE(feed["link"].isNull());
    EXPECT_TRUE(feed["picture"].isNull());
    EXPECT_EQ(feed["name"], Value("Storm"));
    // The photo went first.
    EXPECT_EQ(state["arrived"][0]["path"], Value("me/photos"));
    EXPECT_EQ(state["arrived"][1]["path"], Value("me/feed"));
    // Only one metrics path is recorded: the base path plus /Facebook/Post/Succeed.
    EXPECT_EQ(recordedPaths(), Strings{"/Story/Share/Facebook/Post/Succeed"});
}

TEST_F(FacebookTest, ClosingThePostScreenAbortsAndARefusedPermissionFailsWithoutAskingAgain) {
    signIn();
    auto [share, heard] = manager(Dictionary{{"message", "Hi"}});
    share->share();
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    advance(0.2);
    answerPrompt(Client::kPermissionTitle, Client::kAllowButton);
    advance(0.2);
    ASSERT_TRUE(front<FacebookPostViewController>());
    // Closing the post screen ends the share with shareAborted alone, with no failure.
    front<FacebookPostViewController>()->pressButton("close");
    runUntilIdle();
    EXPECT_EQ(heard->answers, Strings{"shareAborted"});

    // A new login that refuses publishing: one failure, no second prompt.
    Client::shared().setAccount("Velmo Reader", "");
    signIn();
    auto [again, heardAgain] = manager(Dictionary{{"message", "Hi"}});
    again->share();
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    advance(0.2);
    answerPrompt(Client::kPermissionTitle, Client::kRefuseButton);
    // A full second passes after the refusal, and still no second permission prompt is up. The one
    // failure carries code 5, and nothing was posted.
    advance(1);
    EXPECT_FALSE(host().currentAlert());
    EXPECT_EQ(heardAgain->answers, Strings{"shareDidFail"});
    EXPECT_EQ(heardAgain->error->get("code"), Value(5));
    EXPECT_TRUE(facebook()["posts"].array()->empty());
}

TEST_F(FacebookTest, GraphAnswersBecomeSuccessesOrErrorDictionaries) {
    signIn();
    // Logged in with the permissions every case needs.
    Client::shared().open({"read_stream", "publish_stream"}, true, [](Client::Outcome) {});
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);

    struct Case {
        const char* name;
        std::function<void(FacebookManager&)> run;
        Dictionary parameters;
        Strings answers;
        std::optional<int> code;
        std::optional<std::string> message;
    };
    const Dictionary like{{"path", "4242"},
                          {"action", "likes"},
                          {"actionParams", Dictionary{}},
                          {"requiredPermissions", Array{Value("publish_stream")}}};
    // requiredPermissions comes both as a one-item Array and as a plain string. The second like
    // gets backend error 3501, which the manager reports as a success. "liked check" sees the like
    // made earlier, and id 77 was never liked. The ".." path and the action with a query fail with
    // code 1.
    const std::vector<Case> cases{
        {"like",
         [](auto& m) { m.publishActionWithGraphPath(); },
         like,
         {"publishActionSuccess:none"},
         {},
         {}},
        {"like again: 3501 counts as success",
         [](auto& m) { m.publishActionWithGraphPath(); },
         like,
         {"publishActionSuccess:none"},
         {},
         {}},
        {"liked check",
         [](auto& m) { m.hasUserLikedAnUrl("4242"); },
         Dictionary{{"requiredPermissions", "read_stream"}},
         {"liked:yes"},
         {},
         {}},
        {"not liked",
         [](auto& m) { m.hasUserLikedAnUrl("77"); },
         Dictionary{{"requiredPermissions", "read_stream"}},
         {"liked:no"},
         {},
         {}},
        {"comment",
         [](auto& m) { m.publishActionWithGraphPath(); },
         Dictionary{{"path", "4242"},
                    {"action", "comments"},
                    {"actionParams", Dictionary{{"message", "Nice & true"}}},
                    {"requiredPermissions", Array{Value("publish_stream")}}},
         {"publishActionSuccess:4242_1"},
         {},
         {}},
        {"read comments",
         [](auto& m) { m.requestDataWithGraphPath(); },
         Dictionary{
             {"path", "4242"}, {"object", "comments"}, {"requiredPermissions", "read_stream"}},
         {"requestDataSuccess"},
         {},
         {}},
        {"a path that climbs",
         [](auto& m) { m.requestDataWithGraphPath(); },
         Dictionary{{"path", "../me"}, {"object", "feed"}, {"requiredPermissions", "read_stream"}},
         {"requestDataFailure"},
         1,
         {}},
        {"a path with a query",
         [](auto& m) { m.publishActionWithGraphPath(); },
         Dictionary{{"path", "4242"},
                    {"action", "likes?method=delete"},
                    {"requiredPermissions", "publish_stream"}},
         {"publishActionFailure"},
         1,
         {}},
    };
    // Each case gets a fresh manager and delegate but shares the backend. The order therefore
    // matters: the like check follows the like, and "read comments" reads the comment posted just
    // before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [made, heard] = manager(c.parameters);
        c.run(*made);
        ASSERT_TRUE(waitFor(heard));
        EXPECT_EQ(heard->answers, c.answers);
        if (c.code) {
            ASSERT_TRUE(heard->error);
            EXPECT_EQ(heard->error->get("code"), Value(*c.code));
        }
        if (std::string(c.name) == "read comments") {
            // The first comment read back carries "Nice & true", the text the "comment" case
            // posted.
            EXPECT_EQ(heard->result["data"][0]["message"], Value("Nice & true"));
        }
    }
    // The climbing path never left the reader.
    const Value state = facebook();
    // No arrived path contains "..", so the climbing path was refused before any request was sent.
    for (const Value& each : *state["arrived"].array())
        EXPECT_EQ(each["path"].stringValue().find(".."), std::string::npos);
}

TEST_F(FacebookTest, AnExpiredTokenIsCode8WithTheComposedMessageAndStatus) {
    signIn();
    Client::shared().open({"read_stream"}, true, [](Client::Outcome) {});
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    // The backend is switched to expired tokens only after login, so the failure comes from the
    // Graph read itself.
    backend_->control("facebook", "expired=1");
    auto [made, heard] = manager(
        Dictionary{{"path", "me"}, {"object", "feed"}, {"requiredPermissions", "read_stream"}});
    made->requestDataWithGraphPath();
    ASSERT_TRUE(waitFor(heard));
    ASSERT_TRUE(heard->error);
    // An expired-token answer becomes code 8. It carries the HTTP status, and a message built from
    // the Facebook code, subcode and text.
    EXPECT_EQ(heard->error->get("code"), Value(8));
    EXPECT_EQ(heard->error->get("http_code"), Value(400));
    EXPECT_EQ(heard->error->get("message"),
              Value("FacebookErrorCode: 190, FacebookErrorSubCode: 463, Message: Error validating "
                    "access token: Session has expired."));
}

// With an account but no open session, a data request first shows a login prompt naming the
// permission it needs. Once accepted, the request is sent and the client holds user_likes.
TEST_F(FacebookTest, AskingForDataWhileLoggedOutLogsInWithTheReadPermissionsThenSends) {
    signIn();
    auto [made, heard] = manager(
        Dictionary{{"path", "4242"}, {"object", "likes"}, {"requiredPermissions", "user_likes"}});
    made->requestDataWithGraphPath();
    runUntilIdle();
    auto login = host().currentAlert();
    ASSERT_TRUE(login);
    EXPECT_NE(login->message.find("user_likes"), std::string::npos);
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    ASSERT_TRUE(waitFor(heard));
    EXPECT_EQ(heard->answers, Strings{"requestDataSuccess"});
    EXPECT_TRUE(Client::shared().hasPermissions({"user_likes"}));
    // The token went in a header, never in an address.
    const Value state = facebook();
    for (const Value& each : *state["arrived"].array())
        EXPECT_FALSE(each["params"].dictionary()->contains("access_token"));
}

TEST_F(FacebookTest, AStoredLoginReopensAfterARestartWithoutAPrompt) {
    signIn();
    Client::shared().open({"email"}, true, [](Client::Outcome) {});
    runUntilIdle();
    answerPrompt(Client::kLoginTitle, Client::kLoginButton);
    // After the restart the session is closed. Opening it with no permissions and false brings no
    // prompt and restores the stored email permission.
    restartApplication();
    EXPECT_FALSE(Client::shared().isOpen());
    Client::shared().open({}, false, [](Client::Outcome) {});
    runUntilIdle();
    EXPECT_FALSE(host().currentAlert());
    EXPECT_TRUE(Client::shared().isOpen());
    EXPECT_TRUE(Client::shared().hasPermissions({"email"}));
}

}  // namespace
}  // namespace velmo::testing
