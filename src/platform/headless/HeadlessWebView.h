#pragma once

// The headless web view: no page runs; it records what the application asks
// of it, and the test plays the page's part.
//
//  - Loads (an address, or HTML with its base address) are recorded; a load
//    reports didStartLoad on the next loop turn and ends only when the test
//    calls finishLoad() or failLoad(). stopLoading() ends it silently.
//  - Every evaluated script is recorded in order. Its answer comes one loop
//    turn later: from the first exact rule given with answerScript(), else
//    the longest prefix rule, else "". A rule may be a function; it runs on
//    that later turn, so it can also act as the page would (navigate, say).
//    With holdScriptAnswers(true) scripts that expect an answer wait in a
//    queue until the test answers them one by one.
//  - navigate() is what a page does when it sets its location or a link is
//    followed: it asks the delegate's shouldStartLoad and, when allowed,
//    starts loading that address. A refused navigation leaves the page, its
//    history and its load state as they were.
// Main thread only, like every web view. Hold it in a shared_ptr (as
// makeWebView() does): work for a view that is gone is dropped.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/WebView.h"

namespace velmo::platform {

class HeadlessWebView : public WebView {
  public:
    struct Load {
        std::string url;                  // the address, or the base address of HTML
        std::optional<std::string> html;  // set for loadHTMLString
        NavigationType type = NavigationType::Other;
    };
    struct NavigationRequest {
        std::string url;
        NavigationType type = NavigationType::Other;
        bool allowed = false;
    };
    using ScriptAnswer = std::function<std::string(const std::string& script)>;

    explicit HeadlessWebView(RunLoop& loop) : loop_(loop) {}

    // WebView
    void loadRequest(const std::string& url) override;
    void loadHTMLString(const std::string& html, const std::string& baseURL) override;
    void stopLoading() override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {}) override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void reload() override;
    std::string currentURL() const override { return currentURL_; }
    bool isLoading() const override { return loading_; }
    std::uint64_t loadGeneration() const override { return loadGeneration_; }
    void setScrollEnabled(bool enabled) override { scrollEnabled_ = enabled; }
    void setDataDetectorsNone() override { dataDetectorsNone_ = true; }
    void setHidden(bool hidden) override { hidden_ = hidden; }

    // What the application did.
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& scripts() const { return scripts_; }
    // Every navigation asked of the delegate, allowed or not.
    const std::vector<NavigationRequest>& navigationRequests() const { return requests_; }
    // The HTML of the page shown when it came from loadHTMLString, else none.
    const std::optional<std::string>& currentHTML() const { return currentHTML_; }
    bool isHidden() const { return hidden_; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    bool dataDetectorsNone() const { return dataDetectorsNone_; }
    void clearRecords();

    // Script answers. A rule added later for the same text replaces the
    // earlier one.
    void answerScript(const std::string& prefixOrExact, std::string value);
    void answerScript(const std::string& prefixOrExact, ScriptAnswer answer);
    void clearScriptAnswers();
    // Holds every script with a completion in a queue instead of answering it.
    void holdScriptAnswers(bool hold);
    std::vector<std::string> pendingScripts() const;
    // Answers the oldest held script (on the next loop turn). False when none.
    bool answerPendingScript(std::string value);

    // The page's side of a load. Both answer false when no load is running.
    bool finishLoad();
    bool failLoad(const std::string& errorDescription);
    // The page (or the reader) navigates. Answers whether the navigation was
    // allowed and started.
    bool navigate(const std::string& url, NavigationType type = NavigationType::LinkClicked);

  private:
    struct HistoryEntry {
        std::string url;
        std::optional<std::string> html;
    };
    bool askDelegate(const std::string& url, NavigationType type);
    void startLoad(const HistoryEntry& entry, NavigationType type);
    void moveInHistory(int step);
    // Ends the running load: reports its start first when that was not
    // reported yet, then hands the delegate to `report`.
    bool endLoad(const std::function<void(WebViewDelegate&)>& report);
    std::string answerFor(const std::string& script) const;
    // On the next turn: the answer (the given one, else the rules') goes to
    // the completion.
    void answerLater(std::string script, std::optional<std::string> answer,
                     ScriptCompletion completion);

    RunLoop& loop_;
    std::vector<Load> loads_;
    std::vector<std::string> scripts_;
    std::vector<NavigationRequest> requests_;
    std::vector<std::pair<std::string, ScriptAnswer>> rules_;
    bool holding_ = false;
    std::deque<std::pair<std::string, ScriptCompletion>> held_;

    std::string currentURL_;
    std::optional<std::string> currentHTML_;
    bool loading_ = false;
    bool startReported_ = false;
    unsigned loadGeneration_ = 0;
    std::vector<HistoryEntry> history_;
    int historyIndex_ = -1;

    bool hidden_ = false;
    bool scrollEnabled_ = true;
    bool dataDetectorsNone_ = false;
};

}  // namespace velmo::platform
