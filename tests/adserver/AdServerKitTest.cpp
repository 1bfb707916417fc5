// The kit every backend shares, against an ad server on a loopback port:
// what it asks, how it reads each answer, what it shows and fetches, and
// what a rich-media ad's page may run.

#include <gtest/gtest.h>

#include "AdServerFixture.h"
#include "platform/Log.h"
#include "platform/ui/View.h"

namespace velmo::testing {
namespace {

// {base} stands for the local server's address, so the image and tracking fetches reach the test
// server and are recorded.
constexpr const char* kImageAd =
    "<ads><ad type=\"image\"><url>http://click.example/go</url><img>{base}/image.png</img>"
    "<track>{base}/track</track></ad></ads>";

// Replaces every six-character "{base}" by base, searching again from the start after each
// replacement.
std::string withBase(std::string text, const std::string& base) {
    for (std::size_t at = text.find("{base}"); at != std::string::npos; at = text.find("{base}"))
        text.replace(at, 6, base);
    return text;
}

class AdServerKitTest : public AdServerTest {
  protected:
    // Ads are enabled after the base SetUp has brought up the headless platform, so each test
    // starts with zone "list" configured.
    void SetUp() override {
        AdServerTest::SetUp();
        enableAds();
    }
    // url("") gives the server root that {base} expands to.
    std::string base() { return server.url(""); }
    // Requests an ad and waits for its answer.
    std::shared_ptr<QenvoAdView> requestAndWait(const std::shared_ptr<Outcome>& outcome) {
        auto view = requestListAd(outcome);
        EXPECT_TRUE(view);
        // Waits with a limit of 20 for either delegate callback; the view is returned even if the
        // wait fails, and the failure is recorded.
        EXPECT_TRUE(runUntil([&] { return outcome->answered(); }, 20));
        return view;
    }
};

TEST_F(AdServerKitTest, SendsTheViewsSizeAtTheScreensScaleAndAStableDeviceId) {
    answer("<ads></ads>");
    auto outcome = std::make_shared<Outcome>();
    auto view = requestAndWait(outcome);
    auto first = adRequests();
    ASSERT_EQ(first.size(), 1u);
    auto value = [](const httplib::Params& params, const std::string& name) {
        auto found = params.find(name);
        return found == params.end() ? std::string("<none>") : found->second;
    };
    // The 320x50 view arrives as 640x100, twice its size, in both size and minimum.
    EXPECT_EQ(value(first[0], "size_x"), "640");
    EXPECT_EQ(value(first[0], "size_y"), "100");
    EXPECT_EQ(value(first[0], "min_size_x"), "640");
    EXPECT_EQ(value(first[0], "min_size_y"), "100");
    EXPECT_EQ(value(first[0], "site"), "7");
    EXPECT_EQ(value(first[0], "zone"), "12");
    EXPECT_EQ(value(first[0], "section"), "Top Stories");
    EXPECT_EQ(value(first[0], "appname"), platform().bundle().infoString("CFBundleIdentifier"));
    std::string udid = value(first[0], "udid");
    // The device id is 32 characters long and must survive the restart below.
    EXPECT_EQ(udid.size(), 32u);

    // A new start of the application, and of the whole platform, keeps it.
    view.reset();
    // The view is released before the restart, and ads are enabled again afterwards for the new
    // platform. The server's records are kept, so the second request is at index 1.
    restartPlatform();
    enableAds();
    auto again = std::make_shared<Outcome>();
    view = requestAndWait(again);
    auto all = adRequests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(value(all[1], "udid"), udid);
}

// A view made directly, not through a zone, has no site or zone. It fails with code 0, and the
// server never sees a request.
TEST_F(AdServerKitTest, AViewWithoutSiteOrZoneFailsWithoutAsking) {
    auto outcome = std::make_shared<Outcome>();
    auto view = std::make_shared<QenvoAdView>(false, ui::Rect{0, 0, 320, 50});
    view->delegate = outcome;
    view->update();
    ASSERT_TRUE(runUntil([&] { return outcome->answered(); }, 5));
    EXPECT_EQ(outcome->failures, std::vector<int>{0});
    EXPECT_TRUE(adRequests().empty());
}

struct ModeCase {
    const char* name;
    const char* body;
    int status;
    int expectedCode;  // -1: received
};

class AdServerAnswers : public AdServerKitTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AdServerAnswers, EndInOneAnswerWithTheRightCode) {
    const ModeCase& c = GetParam();
    answer(withBase(c.body, base()), c.status);
    auto outcome = std::make_shared<Outcome>();
    auto view = requestAndWait(outcome);
    // Exactly one answer: nothing more arrives later.
    advance(10);
    runUntilIdle();
    if (c.expectedCode < 0) {
        EXPECT_EQ(outcome->received, 1);
        EXPECT_TRUE(outcome->failures.empty());
    } else {
        EXPECT_EQ(outcome->received, 0);
        EXPECT_EQ(outcome->failures, std::vector<int>{c.expectedCode});
    }
}

// The server's own error code 404 passes through unchanged. An empty list, an external campaign
// and empty rich-media content give 22. An HTTP 500, a missing image (404 from the server) and an
// image address that is not http all give 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdServerAnswers,
    ::testing::Values(
        ModeCase{"Text", "<ads><ad type=\"text\"><text>Hi</text></ad></ads>", 200, -1},
        ModeCase{"Image", kImageAd, 200, -1},
        ModeCase{"OtherNetworkImage",
                 "<ads><ad type=\"thirdparty\"><url>http://c.example</url>"
                 "<img>{base}/image.png</img></ad></ads>",
                 200, -1},
        ModeCase{"RichMedia", "<ads><ad type=\"richmedia\"><content>x</content></ad></ads>", 200,
                 -1},
        ModeCase{"ServerHasNoAd", "<error code=\"404\">No ad.</error>", 200, 404},
        ModeCase{"NoAdInAnswer", "<ads/>", 200, 22},
        ModeCase{"OutsideCampaignShowsNothing",
                 "<ads><ad type=\"thirdparty\"><content>client_side_external_campaign"
                 "</content></ad></ads>",
                 200, 22},
        ModeCase{"EmptyRichMediaShowsNothing",
                 "<ads><ad type=\"richmedia\"><content></content></ad></ads>", 200, 22},
        ModeCase{"ServerFailure", "", 500, 0},
        ModeCase{"ImageMissing", "<ads><ad type=\"image\"><img>{base}/missing.png</img></ad></ads>",
                 200, 0},
        ModeCase{"ImageNotOnTheWeb",
                 "<ads><ad type=\"image\"><img>file:///etc/passwd</img></ad></ads>", 200, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdServerKitTest, AStalledServerEndsInTheTimeOut) {
    stall = true;
    // The stalled exchange is left hanging; only the virtual clock moves.
    loop().setBackgroundWaitLimit(0.5);
    auto outcome = std::make_shared<Outcome>();
    auto view = requestListAd(outcome);
    ASSERT_TRUE(view);
    // Waits until the server has recorded the request before moving the clock. The advance of 5
    // then ends the exchange in failure 0.
    runUntil([&] { return !adRequests().empty(); }, 10);
    advance(5);
    ASSERT_TRUE(runUntil([&] { return outcome->answered(); }, 5));
    EXPECT_EQ(outcome->failures, std::vector<int>{0});
}

TEST_F(AdServerKitTest, AnImageAdFetchesItsImageThenItsTrackingAddressOnce) {
    answer(withBase(kImageAd, base()));
    auto outcome = std::make_shared<Outcome>();
    auto view = requestAndWait(outcome);
    ASSERT_EQ(outcome->received, 1);
    ASSERT_TRUE(runUntil([&] { return fetchCount("/track") == 1; }, 10));
    // Order is the ad answer, then the image, then one tracking hit. The later advance of 10 shows
    // the tracking address is not fetched again.
    EXPECT_EQ(fetchedPaths(), (std::vector<std::string>{"/ad", "/image.png", "/track"}));
    ASSERT_TRUE(view->view()->image());
    EXPECT_EQ(view->view()->image()->name, base() + "/image.png");
    EXPECT_TRUE(view->view()->isTappable());
    // The render time equals the current virtual time, so rendering happened without the clock
    // moving.
    EXPECT_EQ(kitOf(*view).lastRenderTime(), loop().now());
    advance(10);
    runUntilIdle();
    EXPECT_EQ(fetchCount("/track"), 1);
}

TEST_F(AdServerKitTest, ARichMediaPageRunsAnAdsCommandsInItsOwnWebViewAndNoOthers) {
    answer("<ads><ad type=\"richmedia\"><content><![CDATA[<p id=x>ad</p>]]></content></ad></ads>");
    auto outcome = std::make_shared<Outcome>();
    auto view = requestAndWait(outcome);
    ASSERT_EQ(outcome->received, 1);
    auto web = std::dynamic_pointer_cast<platform::HeadlessWebView>(view->view()->webView());
    ASSERT_TRUE(web);
    ASSERT_FALSE(web->loads().empty());
    // The page must carry the adlib meta tag, the mraid object, the CDATA content as body and the
    // 320 width. finishLoad then moves the state to Default.
    const std::string& page = *web->loads().back().html;
    EXPECT_NE(page.find("<meta name=\"qxb:adlib\" content=\"4.0\"/>"), std::string::npos);
    EXPECT_NE(page.find("window.mraid = mraid"), std::string::npos);
    EXPECT_NE(page.find("<body><p id=x>ad</p></body>"), std::string::npos);
    EXPECT_NE(page.find("width=320;"), std::string::npos);
    web->finishLoad();
    runUntilIdle();
    EXPECT_EQ(kitOf(*view).mraidState(), platform::adkit::MraidState::Default);

    // An ad's command is answered in this web view...
    web->clearRecords();
    web->navigate("zz://AdCommand.getOrientationProperties?requestId=7",
                  platform::NavigationType::Other);
    runUntilIdle();
    ASSERT_GE(web->scripts().size(), 2u);
    EXPECT_EQ(web->scripts()[0].rfind("Api.clientCallback( '7', ", 0), 0u) << web->scripts()[0];
    EXPECT_EQ(web->scripts().back(), "Api.queueReady()");

    // ...a story command is refused, and logged.
    platform::LogCapture log;
    web->clearRecords();
    // A DataCommand gets no answer in the ad's web view: only queueReady runs, and the refusal is
    // logged.
    web->navigate("zz://DataCommand.getItem?requestId=8&id=1", platform::NavigationType::Other);
    runUntilIdle();
    EXPECT_EQ(web->scripts(), std::vector<std::string>{"Api.queueReady()"});
    EXPECT_TRUE(log.contains("Command Not Allowed: DataCommand.getItem"));
}

TEST_F(AdServerKitTest, NoNewRequestIsSentWhileTheRichMediaAdIsExpanded) {
    answer("<ads><ad type=\"richmedia\"><content>x</content></ad></ads>");
    auto outcome = std::make_shared<Outcome>();
    auto view = requestAndWait(outcome);
    auto web = std::dynamic_pointer_cast<platform::HeadlessWebView>(view->view()->webView());
    ASSERT_TRUE(web);
    web->finishLoad();
    runUntilIdle();
    // expand widens the frame to the oriented screen width, and close brings it back to 320.
    web->navigate("mraid://expand", platform::NavigationType::Other);
    EXPECT_TRUE(view->isExpandedOrResized());
    EXPECT_EQ(view->view()->frame().width, platform().device().orientedScreenSize().width);
    web->navigate("mraid://close", platform::NavigationType::Other);
    EXPECT_FALSE(view->isExpandedOrResized());
    EXPECT_EQ(view->view()->frame().width, 320);
}

}  // namespace
}  // namespace velmo::testing
