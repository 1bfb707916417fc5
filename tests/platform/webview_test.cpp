// The headless web view: script answers a turn later, the page's navigations
// through the delegate, and load reports.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using platform::HeadlessWebView;
using platform::NavigationType;
using platform::WebView;

// Writes every delegate call; refuses navigations the test names.
class RecordingDelegate : public platform::WebViewDelegate {
  public:
    // Records the URL and the navigation type as an integer, then calls onShouldStart before
    // deciding, so a test can act from inside the decision. The navigation is allowed unless
    // refuse is set and returns true for that URL.
    bool shouldStartLoad(WebView&, const std::string& url, NavigationType type) override {
        calls.push_back("shouldStart " + url + " " + std::to_string(static_cast<int>(type)));
        if (onShouldStart)
            onShouldStart(url);
        return !refuse || !refuse(url);
    }
    void didStartLoad(WebView& view) override { calls.push_back("start " + view.currentURL()); }
    void didFinishLoad(WebView& view) override { calls.push_back("finish " + view.currentURL()); }
    void didFailLoad(WebView&, const std::string& error) override {
        calls.push_back("fail " + error);
    }
    // Returns the calls so far and empties the list, so each check sees only the calls made since
    // the previous take.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    // When empty, every navigation is allowed.
    std::function<bool(const std::string&)> refuse;
    std::function<void(const std::string&)> onShouldStart;
};

// Each test gets a fresh view from the headless platform with a recording delegate attached.
class WebViewTest : public velmo::testing::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        made = platform().makeWebView();
        // Assumes the headless platform makes HeadlessWebView objects. Both pointers share
        // ownership, so the view lives until both are reset.
        view = std::static_pointer_cast<HeadlessWebView>(made);
        delegate = std::make_shared<RecordingDelegate>();
        // The view holds the delegate weakly, so the fixture's pointer is what keeps it alive.
        view->setDelegate(delegate);
    }
    // Loads a page and lets it finish.
    void showPage(const std::string& url) {
        view->loadRequest(url);
        // Lets the posted start report arrive before finishLoad, so the load ends in the order a
        // real page would.
        runUntilIdle();
        view->finishLoad();
        // Discards this page's delegate calls so the test body starts from an empty record.
        delegate->take();
    }

    std::shared_ptr<WebView> made;
    std::shared_ptr<HeadlessWebView> view;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(WebViewTest, PlatformKeepsTrackOfTheViewsItMade) {
    EXPECT_EQ(platform().lastWebView(), view);
    auto second = platform().makeWebView();
    EXPECT_EQ(platform().webViews().size(), 2u);
    // Once its last owner lets go, the second view no longer appears in webViews().
    second.reset();
    EXPECT_EQ(platform().webViews(), std::vector<std::shared_ptr<HeadlessWebView>>{view});
}

TEST_F(WebViewTest, ScriptAnswersArriveOneTurnLater) {
    view->answerScript("Api.count", "12");
    std::optional<std::string> answer;
    view->evaluateJavaScript("Api.count()", [&](const std::string& result) { answer = result; });
    EXPECT_FALSE(answer);
    // runOnce returning true shows the answer was a posted task on the loop, not delivered during
    // evaluateJavaScript.
    EXPECT_TRUE(loop().runOnce());
    EXPECT_EQ(answer, "12");
    EXPECT_EQ(view->scripts(), std::vector<std::string>{"Api.count()"});
}

// Rules match by prefix, and the longest matching prefix wins, so "Api.queueSomething()" takes
// "Api.queue" over "Api.". "Api.fire()" is 10 characters, so the function rule answers "len 10".
TEST_F(WebViewTest, ScriptAnswerRules) {
    view->answerScript("lastFontSize()", "16");
    view->answerScript("Api.", "prefix");
    view->answerScript("Api.queue", "longer prefix");
    view->answerScript("Api.queueReady()", "exact");
    view->answerScript(
        "Api.", [](const std::string& script) { return "len " + std::to_string(script.size()); });
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"lastFontSize()", "16"},
        {"lastFontSize() + 1", "16"},  // a rule's text is a prefix as well
        {"Api.queueReady()", "exact"},
        {"Api.queueSomething()", "longer prefix"},
        {"Api.fire()", "len 10"},  // a later rule for the same text replaced the first
        {"document.title", ""},    // no rule: ""
    };
    std::vector<std::string> answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each callback captures its own index by value, so answers land in their case's slot
        // whatever order they arrive in.
        view->evaluateJavaScript(cases[i].script,
                                 [&answers, i](const std::string& r) { answers[i] = r; });
    }
    runUntilIdle();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(answers[i], cases[i].expected) << cases[i].script;
    }
}

// While answers are held, scripts with a callback wait in pendingScripts in call order, and the
// script with no callback is not queued. answerPendingScript answers the oldest, still delivers a
// turn later, and returns false once none are left.
TEST_F(WebViewTest, HeldScriptsWaitForTheTestsAnswer) {
    view->holdScriptAnswers(true);
    std::vector<std::string> answers;
    view->evaluateJavaScript("first()", [&](const std::string& r) { answers.push_back("1:" + r); });
    view->evaluateJavaScript("fireAndForget()");
    view->evaluateJavaScript("second()",
                             [&](const std::string& r) { answers.push_back("2:" + r); });
    runUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(view->pendingScripts(), (std::vector<std::string>{"first()", "second()"}));

    EXPECT_TRUE(view->answerPendingScript("a"));
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    EXPECT_EQ(answers, std::vector<std::string>{"1:a"});
    EXPECT_TRUE(view->answerPendingScript(""));
    EXPECT_FALSE(view->answerPendingScript("none left"));
    runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"1:a", "2:"}));
}

// loadRequest asks the delegate at once and sets the URL and loading state right away, but the
// start report is posted for the next turn. finishLoad and failLoad return true only for the first
// end of the current load.
TEST_F(WebViewTest, LoadReportsStartOnTheNextTurnAndEndsOnce) {
    view->loadRequest("http://127.0.0.1/story.html");
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/story.html");
    EXPECT_EQ(delegate->take(),
              std::vector<std::string>{"shouldStart http://127.0.0.1/story.html 5"});
    runUntilIdle();
    EXPECT_EQ(delegate->take(), std::vector<std::string>{"start http://127.0.0.1/story.html"});
    EXPECT_TRUE(view->finishLoad());
    EXPECT_FALSE(view->finishLoad());
    EXPECT_FALSE(view->failLoad("late"));
    EXPECT_EQ(delegate->take(), std::vector<std::string>{"finish http://127.0.0.1/story.html"});
    EXPECT_FALSE(view->isLoading());

    // An empty base URL leaves the page at about:blank.
    view->loadHTMLString("<p>ad</p>", "");
    ASSERT_EQ(view->loads().size(), 2u);
    EXPECT_EQ(view->loads()[1].html, "<p>ad</p>");
    EXPECT_EQ(view->currentURL(), "about:blank");
    // Failing before the posted start has run reports the start first; the posted start is then
    // dropped, not repeated.
    EXPECT_TRUE(view->failLoad("The network connection was lost."));  // start comes first
    EXPECT_EQ(delegate->take(),
              (std::vector<std::string>{"shouldStart about:blank 5", "start about:blank",
                                        "fail The network connection was lost."}));
    runUntilIdle();
    EXPECT_TRUE(delegate->take().empty());  // the posted start is not repeated
}

// After stopLoading the posted start is never delivered and neither end is accepted. A second
// loadRequest replaces the first, so b gets its shouldStart call but never a start.
TEST_F(WebViewTest, StoppedOrReplacedLoadReportsNothingMore) {
    view->loadRequest("http://127.0.0.1/a");
    view->stopLoading();
    runUntilIdle();
    EXPECT_FALSE(view->finishLoad());
    EXPECT_FALSE(view->failLoad("cancelled"));
    EXPECT_EQ(delegate->take(), std::vector<std::string>{"shouldStart http://127.0.0.1/a 5"});

    view->loadRequest("http://127.0.0.1/b");
    view->loadRequest("http://127.0.0.1/c");  // replaces b without a word about it
    runUntilIdle();
    view->finishLoad();
    EXPECT_EQ(delegate->take(),
              (std::vector<std::string>{"shouldStart http://127.0.0.1/b 5",
                                        "shouldStart http://127.0.0.1/c 5",
                                        "start http://127.0.0.1/c", "finish http://127.0.0.1/c"}));
}

// A refused navigation leaves the URL, the loading state, the history and loads() unchanged; it
// appears only in navigationRequests with allowed false.
TEST_F(WebViewTest, RefusedNavigationLeavesThePageAsItWas) {
    showPage("http://127.0.0.1/story.html");
    view->answerScript("Api.queueReady()", "ok");
    std::vector<std::string> answers;
    delegate->refuse = [](const std::string& url) { return url.starts_with("zz://"); };
    // What the bridge does: evaluate a script from inside the decision.
    delegate->onShouldStart = [&](const std::string&) {
        view->evaluateJavaScript("Api.queueReady()",
                                 [&](const std::string& r) { answers.push_back(r); });
    };
    std::size_t loadsBefore = view->loads().size();

    EXPECT_FALSE(view->navigate("zz://DataCommand.getItem?requestId=1", NavigationType::Other));
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/story.html");
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(view->loads().size(), loadsBefore);
    ASSERT_FALSE(view->navigationRequests().empty());
    EXPECT_FALSE(view->navigationRequests().back().allowed);
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    // A script evaluated from inside the refused decision is still answered, a turn later.
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    EXPECT_EQ(delegate->take(),
              std::vector<std::string>{"shouldStart zz://DataCommand.getItem?requestId=1 5"});

    // An allowed navigation starts loading that address.
    delegate->onShouldStart = nullptr;
    // Without an explicit type, navigate records LinkClicked, and an allowed navigation adds a
    // history entry, so canGoBack becomes true.
    EXPECT_TRUE(view->navigate("http://127.0.0.1/next.html"));
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/next.html");
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->loads().back().type, NavigationType::LinkClicked);
    EXPECT_TRUE(view->canGoBack());
}

// goBack and goForward go through the delegate and load with type BackForward. A new navigation
// clears the forward list.
TEST_F(WebViewTest, HistoryGoesBackAndForwardThroughTheDelegate) {
    showPage("http://127.0.0.1/1");
    showPage("http://127.0.0.1/2");
    showPage("http://127.0.0.1/3");
    view->goBack();
    view->goBack();
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/1");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    view->goForward();
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/2");
    EXPECT_EQ(view->loads().back().type, NavigationType::BackForward);

    // A new page drops the forward list.
    view->navigate("http://127.0.0.1/other");
    EXPECT_FALSE(view->canGoForward());

    // Refused back navigation stays where it is.
    delegate->refuse = [](const std::string&) { return true; };
    // With every navigation refused, goBack leaves the URL unchanged.
    view->goBack();
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/other");
    // Reload asks the delegate with type Reload, and the refusal keeps the current page.
    view->reload();
    EXPECT_EQ(view->navigationRequests().back().type, NavigationType::Reload);
    EXPECT_EQ(view->currentURL(), "http://127.0.0.1/other");
}

TEST_F(WebViewTest, NothingReachesAViewThatIsGoneOrADelegateThatIsGone) {
    bool answered = false;
    view->evaluateJavaScript("x()", [&](const std::string&) { answered = true; });
    view->loadRequest("http://127.0.0.1/a");
    delegate.reset();  // held weakly by the view
    // With the delegate gone, the load still ends successfully; there is simply no one to report
    // to.
    EXPECT_TRUE(view->finishLoad());
    made.reset();
    view.reset();
    // The script answer was posted before both view pointers were released, and it must not reach
    // the callback afterwards.
    runUntilIdle();
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace velmo
