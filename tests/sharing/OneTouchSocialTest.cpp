// The page's one-touch social commands on a story page, against the sample
// backend's Twitter API and Graph paths: the account and login gates with
// their codes, the missing-argument messages, the Twitter error pairs, the
// tweet composer's two endings, and the Facebook reads, actions and
// permission requests.

#include <gtest/gtest.h>

#include <utility>

#include "ShareFixture.h"
#include "bridge/QXB.h"
#include "bridge/QXBManager.h"
#include "bridge/WebViewController.h"
#include "platform/FacebookClient.h"
#include "platform/PercentEncoding.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/TweetComposeViewController.h"
#include "viewer/AdCommandSet.h"
#include "viewer/commands/OneTouchFacebookCommands.h"

namespace velmo::testing {
namespace {

using Answers = std::vector<std::string>;
using Client = platform::FacebookClient;

// Answers with the request id left out ('#'): each test sends in order and
// reads each answer in turn.
std::string failed(const std::string& json) {
    // Builds the error answer with the JSON inside single quotes. answers() rewrites each real
    // request id to '#', so these strings compare equal.
    return "Api.clientErrorCallback( '#', '" + json + "' );";
}
std::string succeeded(const std::string& payload) {
    // The payload goes in as given, so a string payload brings its own quotes, as in
    // succeeded("'{...}'").
    return "Api.clientCallback( '#', " + payload + " );";
}

class OneTouchSocialTest : public ShareTest {
  protected:
    // Sets up the Graph base, the bridge and the ad command set, then a page with the
    // package-files origin as the window root. It loads index.html with a digest and finishes the
    // load. Records are then cleared, so only command answers are read later.
    void SetUp() override {
        ShareTest::SetUp();
        Client::shared().setGraphBase(backend_->url("/facebook"));
        QXB::initialize();
        QXBManager::registerCommandSet(AdCommandSet());
        page_ = std::make_shared<WebViewController>();
        page_->setBridgeOrigin(QXBOrigin::packageFiles("/data/package"));
        platform().window().setRootViewController(page_);
        runUntilIdle();
        page_->loadURL("file:///data/package/index.html?digest=ab12");
        view()->finishLoad();
        runUntilIdle();
        view()->clearRecords();
    }
    void TearDown() override {
        // The page is released before the base teardown.
        page_.reset();
        ShareTest::TearDown();
    }

    std::shared_ptr<platform::HeadlessWebView> view() {
        // Null if the page's embedded view is not the headless one.
        return std::dynamic_pointer_cast<platform::HeadlessWebView>(page_->getEmbeddedWebView());
    }
    // The page sends the command; the answers it has once the loop is idle.
    Answers send(const std::string& command, const std::string& query = "") {
        view()->navigate("zz://OneTouchSocialCommand." + command + "?requestId=" +
                             std::to_string(++request_) + (query.empty() ? "" : "&" + query),
                         platform::NavigationType::Other);
        runUntilIdle();
        lastSent_ = answers();
        return lastSent_;
    }
    // The answers of the last request, else those that come next.
    Answers answers() {
        // Keeps only scripts starting with "Api.client". It replaces the text between "( '" and
        // the next quote with '#', so "Api.clientCallback( '3', null );" becomes
        // "Api.clientCallback( '#', null );". Records are cleared each call, so the next call sees
        // only newer scripts.
        Answers out;
        for (const auto& script : view()->scripts()) {
            if (!script.starts_with("Api.client"))
                continue;
            std::size_t open = script.find("( '");
            std::size_t close = script.find('\'', open + 3);
            out.push_back(script.substr(0, open + 3) + "#" + script.substr(close));
        }
        view()->clearRecords();
        return out;
    }
    Answers awaitAnswers() {
        // An answer captured by send is returned once and cleared. Otherwise the loop runs and
        // collects scripts until at least one answer appears.
        if (!lastSent_.empty())
            return std::exchange(lastSent_, {});
        Answers out;
        runUntil([&] {
            auto more = answers();
            out.insert(out.end(), more.begin(), more.end());
            return !out.empty();
        });
        return out;
    }
    void grantTwitterAccess() {
        // Triggers an access request so the grant prompt appears, then presses grant.
        platform().twitterAccounts().requestAccess([](bool, int) {});
        runUntilIdle();
        ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kGrantButton));
        runUntilIdle();
    }
    void logInToFacebook(const std::vector<std::string>& permissions) {
        // Sets the sample account, opens a session with the given permissions and presses the
        // login button.
        Client::shared().setAccount("Velmo Reader", "velmo-sample-facebook-token");
        Client::shared().open(permissions, true, [](Client::Outcome) {});
        runUntilIdle();
        ASSERT_TRUE(host().pressAlertButton(Client::kLoginButton));
        runUntilIdle();
    }

    std::shared_ptr<WebViewController> page_;
    // Counts requests sent by this test, and each send takes the next number.
    int request_ = 0;
    Answers lastSent_;
};

// ---- Twitter -----------------------------------------------------------------

TEST_F(OneTouchSocialTest, WithoutATwitterAccountEveryTwitterCommandIsCode104) {
    // With no Twitter account, each of the four commands answers code 104, and no Twitter API call
    // is made.
    for (const char* command : {"doesUserFollow", "follow", "unfollow", "twitterTweet"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(
            send(command, "screenName=velmonews"),
            Answers{failed(
                R"j({"code":104,"message":"No Twitter account or Twitter is inaccessible"})j")});
    }
    EXPECT_TRUE(twitterCalls().empty());
}

TEST_F(OneTouchSocialTest, TheFollowCheckNeedsAccessGrantedAndNeverAsks) {
    // An account without granted access: the follow check answers code 5 without putting up an
    // access prompt.
    addSampleTwitterAccount();
    EXPECT_EQ(send("doesUserFollow", "screenName=velmonews"),
              Answers{failed(R"j({"code":5,"message":"Twitter account access denied"})j")});
    EXPECT_FALSE(host().currentAlert());
    EXPECT_TRUE(twitterCalls().empty());
}

TEST_F(OneTouchSocialTest, FollowAsksForAccessThenFollowsChecksAndUnfollows) {
    addSampleTwitterAccount();
    // follow puts up the access prompt, and after the grant it answers null. The next checks read
    // the follow back, unfollow, then read again. The recorded calls match that create, show,
    // destroy, show order.
    send("follow", "screenName=velmonews");
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kGrantButton));
    EXPECT_EQ(awaitAnswers(), Answers{succeeded("null")});

    send("doesUserFollow", "screenName=velmonews");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"isFollowing":true}')j")});
    send("unfollow", "screenName=velmonews");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded("null")});
    send("doesUserFollow", "screenName=velmonews");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"isFollowing":false}')j")});
    EXPECT_EQ(twitterCalls(),
              (std::vector<std::string>{"POST /twitter/1.1/friendships/create.json",
                                        "GET /twitter/1.1/friendships/show.json",
                                        "POST /twitter/1.1/friendships/destroy.json",
                                        "GET /twitter/1.1/friendships/show.json"}));
}

TEST_F(OneTouchSocialTest, RefusalsMissingNamesAndTwitterErrorsAnswerTheirCodes) {
    addSampleTwitterAccount();
    send("follow", "screenName=velmonews");
    // Refusing access answers code 5. resetAccess lets the grant prompt come up again afterwards.
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kRefuseButton));
    EXPECT_EQ(awaitAnswers(),
              Answers{failed(R"j({"code":5,"message":"Twitter account access denied"})j")});

    platform().twitterAccounts().resetAccess();
    grantTwitterAccess();
    // With access granted, a missing screenName is caught before any call and answers code 7.
    EXPECT_EQ(send("unfollow"),
              Answers{failed(R"j({"code":7,"message":"Missing param: screenName"})j")});

    send("follow", "screenName=cannotfollow");
    // Each Twitter error becomes "(message;code)", and several are joined with no separator. The
    // answer is code 8 with the HTTP status: 403 for one error, and 429 for the pair under
    // ratelimit.
    EXPECT_EQ(
        awaitAnswers(),
        Answers{failed(
            R"j({"message":"(You are unable to follow more people at this time.;161)","code":8,"http_code":403})j")});

    backend_->control("twitter", "ratelimit=1");
    send("doesUserFollow", "screenName=velmonews");
    EXPECT_EQ(
        awaitAnswers(),
        Answers{failed(
            R"j({"message":"(Rate limit exceeded;88)(Over capacity;130)","code":8,"http_code":429})j")});
}

TEST_F(OneTouchSocialTest, TheTweetComposerAnswersSentOrCancelled) {
    addSampleTwitterAccount();
    grantTwitterAccess();
    auto composer = [&] {
        return std::dynamic_pointer_cast<ui::TweetComposeViewController>(
            page_->presentedViewController());
    };
    // The body arrives decoded as "Storm warning", the url as one link, and base64Image AQID as
    // the bytes 1, 2, 3.
    send("twitterTweet", "body=" + platform::percentEncodeQueryValue("Storm warning") +
                             "&url=https%3A%2F%2Fexample.test%2Fstorm&base64Image=AQID");
    ASSERT_TRUE(composer());
    EXPECT_EQ(composer()->text(), "Storm warning");
    EXPECT_EQ(composer()->urls(), std::vector<std::string>{"https://example.test/storm"});
    EXPECT_EQ(composer()->images(), std::vector<Bytes>{(Bytes{1, 2, 3})});
    ASSERT_TRUE(composer()->pressButton("cancel"));
    // Cancel answers code 2 with no message and dismisses the composer. Send answers result 1.
    EXPECT_EQ(awaitAnswers(), Answers{failed(R"j({"code":2})j")});
    EXPECT_FALSE(composer());

    send("twitterTweet", "body=Hello");
    ASSERT_TRUE(composer());
    ASSERT_TRUE(composer()->pressButton("send"));
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"result":1}')j")});
}

TEST_F(OneTouchSocialTest, AnAdsPageFollowsOnlyOnceTheReaderAllowsIt) {
    addSampleTwitterAccount();
    grantTwitterAccess();
    // The ad-pages origin makes follow ask the reader first. Cancel answers code 2 without any
    // Twitter call, and the confirm button lets the follow go through.
    QXBManager::setOrigin(*view(), QXBOrigin::adPages());
    page_->loadURL("https://ads.example/creative.html");
    view()->finishLoad();
    runUntilIdle();
    view()->clearRecords();

    send("follow", "screenName=velmonews");
    auto ask = host().currentAlert();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title, QXBManager::kConfirmSocialTitle);
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    EXPECT_EQ(awaitAnswers(), Answers{failed(R"j({"code":2})j")});
    EXPECT_TRUE(twitterCalls().empty());

    send("follow", "screenName=velmonews");
    ASSERT_TRUE(host().pressAlertButton(QXBManager::kConfirmSocialButton));
    EXPECT_EQ(awaitAnswers(), Answers{succeeded("null")});
    // Reading asks nothing.
    send("doesUserFollow", "screenName=velmonews");
    // doesUserFollow from the same ad page shows no confirmation.
    EXPECT_FALSE(host().currentAlert());
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"isFollowing":true}')j")});
}

// ---- Facebook ----------------------------------------------------------------

TEST_F(OneTouchSocialTest, FacebookArgumentsAreCheckedBeforeAnythingIsSent) {
    logInToFacebook({"read_stream", "publish_stream"});
    struct Case {
        const char* command;
        const char* query;
        const char* answer;
    };
    // Missing path and verb are listed together, each followed by a space. actionParams must parse
    // as JSON (else code 1) and be a dictionary (else code 7). facebookRequestComments with no
    // facebookId answers code 1 "Unknown error".
    const Case cases[] = {
        {"facebookRequestData", "path=me&verb=feed",
         R"j({"code":7,"message":"Missing param: requiredPermissions"})j"},
        {"facebookRequestData", "verb=feed&requiredPermissions=read_stream",
         R"j({"code":7,"message":"Missing Parameters: path "})j"},
        {"facebookRequestData", "requiredPermissions=read_stream",
         R"j({"code":7,"message":"Missing Parameters: path verb "})j"},
        {"facebookAction", "path=4242&requiredPermissions=publish_stream",
         R"j({"code":7,"message":"Missing Parameters: verb actionParams"})j"},
        {"facebookAction",
         "path=4242&verb=likes&actionParams=%5B1%5D&requiredPermissions=publish_stream",
         R"j({"code":7,"message":"Param: actionParams was not a dictionary"})j"},
        {"facebookAction",
         "path=4242&verb=likes&actionParams=%7B&requiredPermissions=publish_stream",
         R"j({"message":"The data is not valid JSON.","code":1})j"},
        {"facebookCreateComment", "", R"j({"code":7,"message":"Missing path,message param(s)"})j"},
        {"facebookCreateComment", "facebookId=4242",
         R"j({"code":7,"message":"Missing message param(s)"})j"},
        {"facebookCreateInternalLike", "", R"j({"code":7,"message":"Missing Param: facebookId"})j"},
        {"hasUserLiked", "", R"j({"code":7,"message":"Missing facebookId param"})j"},
        {"facebookRequestComments", "", R"j({"message":"Unknown error","code":1})j"},
        {"facebookRequestReadPermissions", "",
         R"j({"code":7,"message":"Missing param: requiredPermissions"})j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + "?" + c.query);
        EXPECT_EQ(send(c.command, c.query), Answers{failed(c.answer)});
    }
    // None of the cases sent a request to the backend.
    EXPECT_TRUE(backend_->describe("facebook")["arrived"].array()->empty());
}

TEST_F(OneTouchSocialTest, GraphReadsNeedAnOpenLoginWithThePermissions) {
    const std::string readComments = "facebookId=4242";
    // With no open session, Graph reads answer code 103 "not logged in".
    EXPECT_EQ(send("facebookRequestComments", readComments),
              Answers{failed(R"j({"code":103,"message":"User is not logged in"})j")});
    // Logged in with only email, both the likes read and a read needing user_likes answer code 103
    // for missing permissions.
    logInToFacebook({"email"});
    EXPECT_EQ(
        send("facebookRequestLikes", readComments),
        Answers{failed(
            R"j({"code":103,"message":"User is logged in, but lacks needed permissions"})j")});
    EXPECT_EQ(
        send("facebookRequestData", "path=me&verb=feed&requiredPermissions=user_likes"),
        Answers{failed(
            R"j({"code":103,"message":"User is logged in, but lacks needed permissions"})j")});
}

TEST_F(OneTouchSocialTest, CommentLikeAndReadBackThroughTheGraph) {
    logInToFacebook({"read_stream", "publish_stream"});
    // The comment id 4242_1 comes from the backend. The like answers null, and hasUserLiked then
    // sees it.
    send("facebookCreateComment", "facebookId=4242&message=Nice");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"facebookId":"4242_1"}')j")});
    send("facebookCreateInternalLike", "facebookId=4242");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded("null")});
    send("hasUserLiked", "facebookId=4242");
    EXPECT_EQ(awaitAnswers(), Answers{succeeded(R"j('{"doesUserLike":true}')j")});

    // One permission given as a string reads like a list of one; the data
    // comes safe-encoded.
    send("facebookRequestData", "path=4242&verb=comments&requiredPermissions=read_stream");
    auto data = awaitAnswers();
    ASSERT_EQ(data.size(), 1u);
    // The data arrives percent-encoded inside a quoted string, yet the comment text stays
    // findable.
    EXPECT_TRUE(data[0].starts_with("Api.clientCallback( '#', '%7B")) << data[0];
    EXPECT_NE(data[0].find("Nice"), std::string::npos);
}

TEST_F(OneTouchSocialTest, ReadPermissionsAlreadyHeldAnswerAtOnceOthersAreAskedFor) {
    logInToFacebook({"read_stream"});
    // A permission already held answers null at once, with no dialog.
    EXPECT_EQ(send("facebookRequestReadPermissions", "requiredPermissions=read_stream"),
              Answers{succeeded("null")});
    EXPECT_FALSE(host().currentAlert());

    // Asking for one held and one missing permission prompts for the missing one only. Refusing
    // answers code 5.
    send("facebookRequestReadPermissions",
         "requiredPermissions=read_stream&requiredPermissions=user_likes");
    auto dialog = host().currentAlert();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->message.find("read_stream"), std::string::npos)
        << "asks only for the missing";
    ASSERT_TRUE(host().pressAlertButton(Client::kRefuseButton));
    EXPECT_EQ(awaitAnswers(),
              Answers{failed(R"j({"code":5,"message":"Permissions not granted"})j")});

    Client::shared().close();
    // After close, the request shows a login prompt whose message also names email. Cancel answers
    // code 2. Accepting answers null and leaves the client with both user_likes and email.
    send("facebookRequestReadPermissions", "requiredPermissions=user_likes");
    auto login = host().currentAlert();
    ASSERT_TRUE(login);
    EXPECT_NE(login->message.find("email"), std::string::npos);
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    EXPECT_EQ(awaitAnswers(),
              Answers{failed(R"j({"code":2,"message":"User Canceled permission request"})j")});

    send("facebookRequestReadPermissions", "requiredPermissions=user_likes");
    ASSERT_TRUE(host().pressAlertButton(Client::kLoginButton));
    EXPECT_EQ(awaitAnswers(), Answers{succeeded("null")});
    EXPECT_TRUE(Client::shared().hasPermissions({"user_likes", "email"}));
}

TEST(OneTouchFacebookShare, TitleAndGroupBecomeNameAndCaption) {
    struct Case {
        const char* query;
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {"title=Storm&group=Weather", "Storm", "Weather"},
        {"group=Weather", "Weather", "Weather"},
        {"title=Storm", "Storm", "Storm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Built straight from a URL with null for the last two arguments; only shareParameters is
        // exercised.
        OTSCommandFacebookShare command(
            std::string("zz://OneTouchSocialCommand.facebookShare?status=Hi&url=u&") + c.query,
            nullptr, nullptr);
        // status becomes message and url becomes link. title becomes name and group becomes
        // caption, and whichever of the two is missing takes the other's value.
        Dictionary parameters = OTSCommandFacebookShare::shareParameters(command);
        EXPECT_EQ(parameters.get("name"), Value(c.name));
        EXPECT_EQ(parameters.get("caption"), Value(c.caption));
        EXPECT_EQ(parameters.get("message"), Value("Hi"));
        EXPECT_EQ(parameters.get("link"), Value("u"));
    }
}

}  // namespace
}  // namespace velmo::testing
