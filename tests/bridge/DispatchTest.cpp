// Pages navigating to bridge URLs: which are dispatched, what the page gets
// back, and which pages may run commands at all.

#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "bridge/QXBUrl.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "support/ScriptCallReader.h"

namespace velmo::testing {
namespace {

// Navigating to a bridge URL answers false, so the web view keeps its page, starts no load and the
// screen sees nothing. Echo answers every parsed argument, so the request id itself appears in the
// JSON.
TEST_F(BridgeTest, BridgeUrlRunsTheCommandAndNeverNavigates) {
    auto screen = storyScreen();
    EXPECT_FALSE(navigate(*screen, "zz://Test.echo?requestId=7&id=12"));
    EXPECT_EQ(screen->view->currentURL(), kStoryPage);
    EXPECT_EQ(screen->view->loads().size(), 0u);
    EXPECT_TRUE(screen->passedOn.empty());
    // The answer of a command that answers at once comes before the queue call.
    EXPECT_EQ(takeScripts(*screen),
              (std::vector<std::string>{
                  R"(Api.clientCallback( '7', '{"requestId":"7","id":"12"}' );)", kQueueReady}));
}

// The scheme is matched exactly. An upper-case scheme, a longer scheme that begins the same way,
// or the scheme inside another URL's path is not a bridge call. Each of these goes to the screen's
// delegate and gets no queue call.
TEST_F(BridgeTest, OtherSchemesAreLeftToTheScreen) {
    auto screen = storyScreen();
    for (const char* url : {"ZZ://Test.echo?requestId=1", "zzext://Test.echo?requestId=1",
                            "http://example.com/zz://Test.echo", "mailto:someone@example.com"}) {
        EXPECT_TRUE(navigate(*screen, url)) << url;
        // Each passed-on URL starts a real navigation, so it is stopped before the next one.
        screen->view->stopLoading();
    }
    EXPECT_EQ(screen->passedOn.size(), 4u);
    for (const std::string& script : screen->view->scripts())
        EXPECT_NE(script, kQueueReady);
}

// Both an unknown name and an empty name are logged, get no answer, and are still followed by the
// queue call.
TEST_F(BridgeTest, UnknownCommandIsLoggedAndUnanswered) {
    auto screen = storyScreen();
    platform::LogCapture log;
    EXPECT_FALSE(navigate(*screen, "zz://Nothing.here?requestId=1"));
    EXPECT_FALSE(navigate(*screen, "zz://?requestId=2"));
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Command Not Found: Nothing.here", "Command Not Found: "}));
    EXPECT_EQ(takeScripts(*screen), (std::vector<std::string>{kQueueReady, kQueueReady}));
}

// The URL grows four bytes at a time until it is just past kMaxLength. It is then refused before
// any parsing: the log line gives its size, the page gets only the queue call.
TEST_F(BridgeTest, AURLPastTheLengthLimitIsRefusedUnreadAndTheNextCallRuns) {
    auto screen = storyScreen();
    // A page's flood of one repeated key, just past the limit.
    std::string flood = "zz://Test.echo?requestId=1";
    // Each "&k=1" adds 4 bytes; the loop stops at the first size greater than the limit.
    while (flood.size() <= QXBUrl::kMaxLength)
        flood += "&k=1";
    platform::LogCapture log;
    EXPECT_FALSE(navigate(*screen, flood));
    EXPECT_EQ(
        log.lines(),
        (std::vector<std::string>{"Command Not Allowed: Test.echo (the URL has " +
                                  std::to_string(flood.size()) + " bytes, more than 1048576)"}));
    EXPECT_EQ(takeScripts(*screen), std::vector<std::string>{kQueueReady});

    // Just under the limit, every value of the repeated key arrives, in order.
    flood.resize(QXBUrl::kMaxLength - 16);
    flood.erase(flood.rfind('&'));
    EXPECT_FALSE(navigate(*screen, "zz://Test.echo?requestId=2&k=first" + flood.substr(26)));
    auto scripts = takeScripts(*screen);
    ASSERT_EQ(scripts.size(), 2u);
    const std::string prefix = "Api.clientCallback( '2', '";
    ASSERT_TRUE(scripts[0].starts_with(prefix));
    // The JSON sits between the prefix and the closing "' );", which is 4 characters.
    auto echoed =
        json::parse(scripts[0].substr(prefix.size(), scripts[0].size() - prefix.size() - 4));
    ASSERT_TRUE(echoed);
    const Array* values = (*echoed)["k"].array();
    ASSERT_TRUE(values);
    // A repeated key arrives as an array. It holds (flood.size() - 26) / 4 copies of "1" after the
    // one "first".
    EXPECT_EQ(values->size(), (flood.size() - 26) / 4 + 1);
    EXPECT_EQ(values->front(), Value("first"));
    EXPECT_EQ(values->back(), Value("1"));
}

// A command that answers later gives the page only the queue call at dispatch time. A string
// answer is then placed between the quotes as it is, with no JSON quoting.
TEST_F(BridgeTest, AsynchronousAnswerComesAfterTheQueueCall) {
    auto screen = storyScreen();
    EXPECT_FALSE(navigate(*screen, "zz://Test.later?requestId=5"));
    EXPECT_EQ(takeScripts(*screen), std::vector<std::string>{kQueueReady});
    auto command = LaterCommand::newest.lock();
    ASSERT_TRUE(command);
    command->successResponse(Value("done"));
    EXPECT_EQ(takeScripts(*screen), std::vector<std::string>{"Api.clientCallback( '5', 'done' );"});
}

// The bridge's own debug-console commands take anything and answer nothing.
TEST_F(BridgeTest, DebugConsoleCommandsSendNoAnswer) {
    auto screen = storyScreen();
    platform::LogCapture log;
    // The return values are not checked here; the only point is that neither call answers or logs.
    navigate(*screen, "zz://DebugConsoleCommand.log?requestId=1&message=hello");
    navigate(*screen, "zz://DebugConsoleCommand.error?requestId=2&message=oops");
    EXPECT_EQ(takeScripts(*screen), (std::vector<std::string>{kQueueReady, kQueueReady}));
    EXPECT_TRUE(log.lines().empty());
}

// --- Origins ---------------------------------------------------------------

struct OriginCase {
    const char* page;
    bool allowed;
};

// Pages under the package directory run commands, whatever their query, fragment, subdirectory or
// a "localhost" host. Paths that climb out with "..", whether written plainly or percent-encoded,
// are refused. So are a sibling directory whose name starts the same way, the directory itself
// without a trailing slash, and any other scheme.
TEST_F(BridgeTest, PackagePagesRunCommandsOtherPagesInTheSameViewDoNot) {
    const OriginCase cases[] = {
        {"file:///data/package/index.html?digest=1", true},
        {"file:///data/package/sub/page.html#top", true},
        {"file://localhost/data/package/index.html", true},
        {"file:///data/package/../outside/evil.html", false},
        {"file:///data/package/%2E%2E/outside/evil.html", false},
        {"file:///data/packages-other/index.html", false},
        {"file:///data/package", false},
        {"http://evil.example/data/package/index.html", false},
        {"about:blank", false},
    };
    for (const auto& c : cases) {
        // A fresh screen for each case, so no earlier page decides the origin check.
        auto screen = HostScreen::make(platform(), QXBOrigin::packageFiles(kPackageDirectory));
        screen->view->loadRequest(c.page);
        screen->view->finishLoad();
        runUntilIdle();
        // Clearing the records drops scripts from the load itself, so only the dispatch's scripts
        // are counted.
        screen->view->clearRecords();
        platform::LogCapture log;
        navigate(*screen, "zz://Test.echo?requestId=1");
        auto scripts = takeScripts(*screen);
        // An allowed page gets the answer and the queue call; a refused one gets only the queue
        // call plus a log line.
        EXPECT_EQ(scripts.size(), c.allowed ? 2u : 1u) << c.page;
        EXPECT_EQ(scripts.back(), kQueueReady) << c.page;
        EXPECT_EQ(log.contains("Command Not Allowed: Test.echo"), !c.allowed) << c.page;
    }
}

// A configured page is matched with its scheme's letter case ignored and its query and fragment
// left aside. The origin made by none() refuses every page, even the same one.
TEST_F(BridgeTest, ConfiguredPagesRunCommandsTheInAppBrowserNone) {
    auto gallery = HostScreen::make(
        platform(), QXBOrigin::configuredPages({"http://127.0.0.1:8780/gallery/index.html"}));
    auto browser = HostScreen::make(platform(), QXBOrigin::none());
    for (auto* screen : {gallery.get(), browser.get()}) {
        screen->view->loadRequest("HTTP://127.0.0.1:8780/gallery/index.html?id=4#photo");
        screen->view->finishLoad();
    }
    runUntilIdle();
    gallery->view->clearRecords();
    browser->view->clearRecords();

    navigate(*gallery, "zz://Test.echo?requestId=1");
    navigate(*browser, "zz://Test.echo?requestId=1");
    EXPECT_EQ(takeScripts(*gallery).size(), 2u);
    EXPECT_EQ(takeScripts(*browser), std::vector<std::string>{kQueueReady});

    // Once the gallery shows another page, that page runs nothing.
    gallery->view->navigate("http://127.0.0.1:8780/gallery/other.html");
    gallery->view->finishLoad();
    runUntilIdle();
    gallery->view->clearRecords();
    navigate(*gallery, "zz://Test.echo?requestId=2");
    EXPECT_EQ(takeScripts(*gallery), std::vector<std::string>{kQueueReady});
}

TEST_F(BridgeTest, WebViewWithoutOriginRunsNothing) {
    // This view has no hosting screen, so the manager is called directly with a null delegate.
    auto view = std::static_pointer_cast<platform::HeadlessWebView>(platform().makeWebView());
    platform::LogCapture log;
    EXPECT_FALSE(QXBManager::webView(*view, "zz://Test.echo?requestId=1",
                                     platform::NavigationType::Other, nullptr));
    runUntilIdle();
    // Even with nothing allowed and no delegate, the queue call is still evaluated.
    EXPECT_EQ(view->scripts(), std::vector<std::string>{kQueueReady});
    EXPECT_TRUE(log.contains("Command Not Allowed: Test.echo"));
}

}  // namespace
}  // namespace velmo::testing
