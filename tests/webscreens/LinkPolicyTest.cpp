// What a tapped link, a script navigation and a bridge URL do on a web
// screen, and the leaving alert.

#include <gtest/gtest.h>

#include "WebScreenFixture.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

using platform::NavigationType;

// The shared message for web links and for any scheme with no message of its own.
const std::string kLeaveWeb =
    "You are now leaving the Velmo app. This link will take you to an external page.";

// With browsing off, a tapped link is refused and held in externalURL while an untitled
// Proceed/Cancel alert shows. Proceed opens http, https, tel and mailto links outside the app;
// javascript, file and other-app links get the web message and open nothing.
TEST_F(WebScreenTest, TappedLinkAsksBeforeLeavingWithAMessagePerScheme) {
    struct Case {
        const char* url;
        std::string message;
        bool opensOnProceed;
    };
    const std::vector<Case> cases{
        {"https://news.example/a", kLeaveWeb, true},
        {"http://news.example/b?x=1", kLeaveWeb, true},
        {"tel:555-0100", "You are now leaving the Velmo app to call 555-0100.", true},
        {"tel:555%200100", "You are now leaving the Velmo app to call 555 0100.", true},
        {"mailto:desk@news.example?subject=Hi", "You are now leaving the Velmo app to send email.",
         true},
        {"javascript:alert(1)", kLeaveWeb, false},
        {"file:///etc/passwd", kLeaveWeb, false},
        {"otherapp://open", kLeaveWeb, false},
    };
    auto screen = loadedScreen(false);
    auto view = viewOf(*screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case compares with the counts taken just before it, because loads and opened URLs
        // pile up across cases.
        std::size_t loads = view->loads().size();
        std::size_t opened = platform().openedExternalURLs().size();

        EXPECT_FALSE(view->navigate(c.url, NavigationType::LinkClicked));
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, "");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Proceed", "Cancel"}));
        EXPECT_EQ(screen->externalURL(), c.url);
        // The refused tap starts no load, so the page stays on kPage and the screen is not
        // loading.
        EXPECT_EQ(view->loads().size(), loads);
        EXPECT_EQ(view->currentURL(), kPage);
        EXPECT_FALSE(screen->isLoading());

        ASSERT_TRUE(host().pressAlertButton("Proceed"));
        runUntilIdle();
        // Either button clears the held link; here it is Proceed.
        EXPECT_FALSE(screen->externalURL());
        if (c.opensOnProceed) {
            ASSERT_EQ(platform().openedExternalURLs().size(), opened + 1);
            EXPECT_EQ(platform().openedExternalURLs().back(), c.url);
        } else {
            EXPECT_EQ(platform().openedExternalURLs().size(), opened);
        }
    }
}

// Cancel clears the held link without opening it.
TEST_F(WebScreenTest, CancelForgetsTheLinkAndOpensNothing) {
    auto screen = loadedScreen(false);
    viewOf(*screen)->navigate("https://news.example/a", NavigationType::LinkClicked);
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    runUntilIdle();
    EXPECT_FALSE(screen->externalURL());
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

// Any navigation that is not a tap loads inside the screen, with the overlay and no alert. Each
// type gets a fresh screen, so one load never overlaps another.
TEST_F(WebScreenTest, NavigationsOtherThanTapsLoadInsideTheScreen) {
    for (NavigationType type : {NavigationType::Other, NavigationType::FormSubmitted,
                                NavigationType::BackForward, NavigationType::Reload}) {
        SCOPED_TRACE(static_cast<int>(type));
        auto screen = loadedScreen(false);
        auto view = viewOf(*screen);
        EXPECT_TRUE(view->navigate("https://pages.example/next.html", type));
        EXPECT_TRUE(screen->isLoading());
        EXPECT_EQ(screen->lastURL(), "https://pages.example/next.html");
        EXPECT_TRUE(screen->activityOverlay());
        EXPECT_FALSE(host().currentAlert());
        view->finishLoad();
        EXPECT_FALSE(screen->isLoading());
        EXPECT_FALSE(screen->activityOverlay());
    }
}

// With browsing allowed, a tapped web link loads in the screen with no alert.
TEST_F(WebScreenTest, TappedLinksLoadWhenBrowsingIsAllowed) {
    auto screen = loadedScreen(true);
    EXPECT_TRUE(viewOf(*screen)->navigate("https://news.example/a", NavigationType::LinkClicked));
    EXPECT_FALSE(host().currentAlert());
    EXPECT_TRUE(screen->isLoading());
}

// A bridge URL runs its command once, with browsing on or off and whether it was tapped or not. It
// is always refused as a load, raises no alert and leaves lastURL on kPage.
TEST_F(WebScreenTest, BridgeUrlsRunAndNeverAlertOrLoad) {
    for (bool browsing : {false, true}) {
        for (NavigationType type : {NavigationType::LinkClicked, NavigationType::Other}) {
            auto screen = loadedScreen(browsing);
            auto view = viewOf(*screen);
            std::size_t loads = view->loads().size();
            int runs = CountingCommand::runs;
            EXPECT_FALSE(view->navigate("zz://Test.count?requestId=1", type));
            EXPECT_EQ(CountingCommand::runs, runs + 1);
            EXPECT_FALSE(host().currentAlert());
            EXPECT_EQ(view->loads().size(), loads);
            EXPECT_FALSE(screen->isLoading());
            EXPECT_EQ(screen->lastURL(), kPage);
        }
    }
}

// Takes the decision over, bridge URLs included, and hears load ends.
class Overruling : public WebViewControllerDelegate {
  public:
    // An empty answer leaves the decision to the screen.
    std::optional<bool> webViewControllerShouldStartLoad(WebViewController&, const std::string& url,
                                                         NavigationType) override {
        asked.push_back(url);
        return answer;
    }
    void webViewControllerDidFinishLoad(WebViewController&,
                                        const std::optional<std::string>& error) override {
        // "finished" stands for a load that ended with no error.
        ends.push_back(error.value_or("finished"));
    }
    std::optional<bool> answer;
    std::vector<std::string> asked;
    std::vector<std::string> ends;
};

// The screen's delegate is asked before the screen decides, bridge URLs included. false stops the
// command from running and true loads a tap without an alert. With no answer, the screen's own
// policy brings the alert back. All three navigations reach the delegate.
TEST_F(WebScreenTest, ScreenDelegateMayTakeTheDecisionOver) {
    auto delegate = std::make_shared<Overruling>();
    auto screen = loadedScreen(false);
    screen->setWebViewDelegate(delegate);
    auto view = viewOf(*screen);

    delegate->answer = false;
    EXPECT_FALSE(view->navigate("zz://Test.count?requestId=1", NavigationType::Other));
    // Still 0 from SetUp: the refusal came before the command could run.
    EXPECT_EQ(CountingCommand::runs, 0);
    delegate->answer = true;
    EXPECT_TRUE(view->navigate("https://news.example/a", NavigationType::LinkClicked));
    EXPECT_FALSE(host().currentAlert());
    // Unanswered: the screen decides again.
    delegate->answer.reset();
    EXPECT_FALSE(view->navigate("https://news.example/b", NavigationType::LinkClicked));
    EXPECT_TRUE(host().currentAlert());
    EXPECT_EQ(delegate->asked.size(), 3u);

    screen->loadURL("https://pages.example/other.html");
    view->failLoad("The network connection was lost.");
    // The delegate also hears how each load ended, here with the failure text.
    EXPECT_EQ(delegate->ends, std::vector<std::string>{"The network connection was lost."});
}

}  // namespace
}  // namespace velmo::testing
