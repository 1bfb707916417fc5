// Ad clicks: the click schemes, the redirect follower with "__FROMAPP__",
// the 20-second limit, and the landing page screen.

#include <gtest/gtest.h>

#include <chrono>

#include "bridge/QXBAdClickHandler.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBMicrosite.h"
#include "bridge/QXBMoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "support/HeadlessTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {
namespace {

// Each test gets a local server for redirect chains, a landing page, a 404 and a stalled request,
// a root screen in a visible key window, and a fresh click handler.
class AdClickTest : public HeadlessTest {
  protected:
    AdClickTest()
        : server([this](httplib::Server& s) {
              // /hop/N?...: N more hops, then the address in "end" (with
              // "__FROMAPP__" in every hop).
              s.Get(R"(/hop/(\d+))", [this](const httplib::Request& request,
                                            httplib::Response& response) {
                  // Each hop records its path with the "from" value it received and the User_Agent
                  // header it got, under the lock, since these handlers run on the server's
                  // thread.
                  int left = std::stoi(request.matches[1]);
                  {
                      std::lock_guard lock(mutex);
                      seen.push_back(request.path + "?from=" + request.get_param_value("from"));
                      agents.push_back(request.get_header_value("User_Agent"));
                  }
                  // For example, /hop/2 redirects to /hop/1 and then /hop/0, each carrying
                  // "__FROMAPP__" and the re-encoded "end"; /hop/0 redirects to "end" itself, so a
                  // chain of N records N + 1 hops.
                  response.status = 302;
                  response.set_header(
                      "Location",
                      left > 0
                          ? "/hop/" + std::to_string(left - 1) + "?from=__FROMAPP__&end=" +
                                httplib::detail::encode_query_param(request.get_param_value("end"))
                          : request.get_param_value("end"));
              });
              s.Get("/page", [](const httplib::Request&, httplib::Response& response) {
                  response.set_content("<html>landing</html>", "text/html");
              });
              s.Get("/gone", [](const httplib::Request&, httplib::Response& response) {
                  response.status = 404;
              });
              // Holds the request for 30 seconds, longer than the handler's 20-second limit.
              s.Get("/stall", [this](const httplib::Request&, httplib::Response&) {
                  server.hold(std::chrono::seconds(30));
              });
          }) {}

    void SetUp() override {
        HeadlessTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        platform().window().setRootViewController(root);
        platform().window().makeKeyAndVisible();
        handler = QXBAdClickHandler::create();
    }
    void TearDown() override {
        handler.reset();
        HeadlessTest::TearDown();
    }

    // The bundle identifier is what "__FROMAPP__" is replaced with in every followed address.
    std::string bundleId() { return platform().bundle().infoString("CFBundleIdentifier"); }
    std::shared_ptr<ui::ViewController> front() { return host().frontScreen(); }
    template <class T>
    std::shared_ptr<T> frontAs() {
        return std::dynamic_pointer_cast<T>(front());
    }
    const std::vector<std::string>& opened() { return platform().openedExternalURLs(); }
    void click(const std::string& url) {
        // Handles the address with a null second argument, then runs the loop until idle so the
        // click's effects are on screen.
        handler->handleUrl(url, nullptr);
        runUntilIdle();
    }

    std::mutex mutex;
    std::vector<std::string> seen;
    std::vector<std::string> agents;
    LocalServer server;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<QXBAdClickHandler> handler;
};

TEST_F(AdClickTest, EachClickSchemeDoesItsOwnThing) {
    click("zzbrowser://pizzazz.example/zz?x=zzbrowser");
    ASSERT_EQ(opened().size(), 1u);
    // Only the scheme changes, not the same letters further on.
    EXPECT_EQ(opened().back(), "http://pizzazz.example/zz?x=zzbrowser");

    // The video scheme opens a player on the http address; pressing Done dismisses it before the
    // next click.
    click("zzvideo://videos.example/clip.mp4");
    auto player = frontAs<QXBMoviePlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->videoURL(), "http://videos.example/clip.mp4");
    player->pressButton("Done");
    runUntilIdle();

    // A browsable landing page is not full screen, and its address gets an extra query that
    // includes "adlib=4.0", appended after "&" since the address already has one.
    click("zzbrandblast://brand.example/page?a=1");
    auto browsable = frontAs<QXBMicrosite>();
    ASSERT_TRUE(browsable);
    EXPECT_FALSE(browsable->fullscreen);
    EXPECT_TRUE(browsable->allowBrowsing);
    ASSERT_TRUE(browsable->lastURL());
    EXPECT_EQ(browsable->lastURL()->rfind("http://brand.example/page?a=1&", 0), 0u);
    EXPECT_NE(browsable->lastURL()->find("adlib=4.0"), std::string::npos);
    // A second landing page is not shown over the first.
    click("zzother://brand.example/second");
    // The first landing page stays in front, and Close dismisses it before the next click.
    EXPECT_EQ(front(), browsable);
    browsable->pressButton("Close");
    runUntilIdle();

    // The full-screen landing scheme loads its address unchanged and does not allow browsing.
    click("zzlanding://brand.example/full");
    auto full = frontAs<QXBMicrosite>();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->fullscreen);
    EXPECT_FALSE(full->allowBrowsing);
    EXPECT_EQ(full->lastURL(), "http://brand.example/full");
    full->pressButton("Close");
    runUntilIdle();

    // The store address from "appstore" ends up opened; when neither parameter is given, nothing
    // is opened.
    click(
        "zzopenapp://?appscheme=otherapp%3A%2F%2Fopen&appstore=https%3A%2F%2Fapps.store.velmo."
        "example%2Fapp%2Fid1");
    EXPECT_EQ(opened().back(), "https://apps.store.velmo.example/app/id1");
    std::size_t count = opened().size();
    click("zzopenapp://?nothing=1");
    EXPECT_EQ(opened().size(), count);

    // A store address in https is opened directly.
    click("https://apps.store.velmo.example/app/id2");
    EXPECT_EQ(opened().back(), "https://apps.store.velmo.example/app/id2");

    // A phone number is opened only after the alert that names it is answered with Proceed.
    click("tel:5551234");
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message.find("to call 5551234."), std::string::npos);
    host().pressAlertButton("Proceed");
    runUntilIdle();
    EXPECT_EQ(opened().back(), "tel:5551234");

    count = opened().size();
    // This mailto address opens nothing.
    click("mailto:a@example.com?subject=x?y");
    EXPECT_EQ(opened().size(), count);
}

TEST_F(AdClickTest, FromAppIsReplacedThroughARedirectChainEndingInAVideo) {
    std::string end = "zzvideo://videos.example/clip.mp4?from=__FROMAPP__";
    handler->handleUrl(
        server.url("/hop/2?from=__FROMAPP__&end=" + httplib::detail::encode_query_param(end)),
        nullptr);
    // The activity indicator shows while the redirects are being followed and is gone once the
    // player is up.
    EXPECT_TRUE(handler->activityIndicator());
    ASSERT_TRUE(runUntil([&] { return frontAs<QXBMoviePlayer>() != nullptr; }, 20));
    EXPECT_EQ(frontAs<QXBMoviePlayer>()->videoURL(),
              "http://videos.example/clip.mp4?from=" + bundleId());
    std::lock_guard lock(mutex);
    // Every hop, and the final video address, received the bundle identifier in place of
    // "__FROMAPP__".
    EXPECT_EQ(seen,
              (std::vector<std::string>{"/hop/2?from=" + bundleId(), "/hop/1?from=" + bundleId(),
                                        "/hop/0?from=" + bundleId()}));
    EXPECT_FALSE(handler->activityIndicator());
}

TEST_F(AdClickTest, ARedirectChainEndsAtTheStoreOrAtALandingPage) {
    click(server.url("/hop/1?end=" + httplib::detail::encode_query_param(
                                         "https://apps.store.velmo.example/app/id9")));
    // The chain ends at the store address, which leaves the application.
    ASSERT_TRUE(runUntil([&] { return !opened().empty(); }, 20));
    EXPECT_EQ(opened().back(), "https://apps.store.velmo.example/app/id9");

    click(server.url("/hop/1?end=" + httplib::detail::encode_query_param(server.url("/page"))));
    // The chain ends at an ordinary web page, which is shown full screen at the address reached.
    ASSERT_TRUE(runUntil([&] { return frontAs<QXBMicrosite>() != nullptr; }, 20));
    EXPECT_EQ(frontAs<QXBMicrosite>()->lastURL(), server.url("/page"));
    EXPECT_TRUE(frontAs<QXBMicrosite>()->fullscreen);
}

TEST_F(AdClickTest, AFailedOrSlowFollowShowsTheErrorText) {
    click(server.url("/hop/1?end=" + httplib::detail::encode_query_param(server.url("/gone"))));
    // A chain that ends in a 404 shows the handler's error text.
    ASSERT_TRUE(runUntil([&] { return host().currentAlert() != nullptr; }, 20));
    EXPECT_EQ(host().currentAlert()->message, QXBAdClickHandler::kErrorText);
    host().pressAlertButton("OK");
    runUntilIdle();

    // The stalled exchange is left hanging; only the virtual clock moves.
    loop().setBackgroundWaitLimit(0.5);
    click(server.url("/stall"));
    // At 19 seconds the follow is still running and no alert has appeared.
    advance(19);
    EXPECT_FALSE(host().currentAlert());
    EXPECT_TRUE(handler->isFollowing());
    // The 20th second passes the limit: the error text appears, following stops and no landing
    // page is shown.
    advance(1);
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->message, QXBAdClickHandler::kErrorText);
    EXPECT_FALSE(handler->isFollowing());
    EXPECT_FALSE(frontAs<QXBMicrosite>());
}

TEST_F(AdClickTest, TheLandingPageDecidesItsLinks) {
    click("zzlanding://brand.example/full");
    auto microsite = frontAs<QXBMicrosite>();
    ASSERT_TRUE(microsite);
    auto web =
        std::dynamic_pointer_cast<platform::HeadlessWebView>(microsite->getEmbeddedWebView());
    ASSERT_TRUE(web);
    // The load is finished first, so the navigations below are decided as they would be for a
    // loaded page.
    web->finishLoad();

    // A tapped link without browsing leaves for the system browser.
    EXPECT_FALSE(web->navigate("http://elsewhere.example/", platform::NavigationType::LinkClicked));
    // The tapped link is refused inside the page and is opened in the system browser instead.
    EXPECT_EQ(opened().back(), "http://elsewhere.example/");
    // A page's own navigation loads inside.
    EXPECT_TRUE(web->navigate("http://brand.example/next", platform::NavigationType::Other));
    // A video plays.
    EXPECT_FALSE(web->navigate("http://brand.example/movie.MP4?x=1"));
    // The ".MP4" address, matched whatever its case and despite its query, is refused in the page
    // and plays in a player shown over the landing page.
    runUntilIdle();
    auto player = std::dynamic_pointer_cast<QXBMoviePlayer>(microsite->presentedViewController());
    ASSERT_TRUE(player);
    player->pressButton("Done");
    runUntilIdle();

    // Its page may run an ad's commands: AdCommand.close closes it; a story
    // command is refused.
    EXPECT_FALSE(web->navigate("zz://DataCommand.getItem?requestId=1&id=1"));
    // The story command does nothing, and the landing page stays in front.
    EXPECT_EQ(front(), microsite);
    EXPECT_FALSE(web->navigate("zz://AdCommand.close"));
    runUntilIdle();
    EXPECT_FALSE(frontAs<QXBMicrosite>());
    // After AdCommand.close, no landing page counts as shown.
    EXPECT_FALSE(QXBMicrosite::isMicrositeShown());
}

TEST_F(AdClickTest, OnlyTheAllowedSchemesLeaveTheApplication) {
    // Only allowed schemes leave the application: javascript, file and another app's scheme are
    // refused, and the scheme test ignores case.
    EXPECT_FALSE(platform().openExternalURL("javascript:alert(1)"));
    EXPECT_FALSE(platform().openExternalURL("file:///etc/passwd"));
    EXPECT_FALSE(platform().openExternalURL("otherapp://open"));
    EXPECT_TRUE(platform().openExternalURL("HTTPS://example.com/"));
    // Only the accepted address is recorded, exactly as it was given.
    EXPECT_EQ(opened(), std::vector<std::string>{"HTTPS://example.com/"});
}

}  // namespace
}  // namespace velmo::testing
