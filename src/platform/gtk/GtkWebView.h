#pragma once

// The web view on WebKitWebView. What WebKit does differently from the
// contract in platform/WebView.h, and how it is bridged:
//  - "decide-policy" is asked for every navigation of the page (main frame,
//    iframes, new windows): it becomes shouldStartLoad with the navigation
//    type mapped, and is answered at once. A new-window action that is
//    allowed loads in this view. Loads the application starts itself
//    (loadRequest, loadHTMLString, back, forward, reload) ask the delegate
//    before anything happens, as the headless view does, and their own
//    policy decision is then let through without asking again.
//  - Loading state and reports come from the main frame's load events only.
//    WebKit reports a load that a newer one replaced (or that was stopped)
//    as failed with "cancelled": such a load reports nothing. A failed load
//    shows no error page of WebKit's.
//  - Scripts are answered asynchronously; undefined, null or an exception
//    read as "".
// Main thread only. Hold it in a shared_ptr (GtkPlatform::makeWebView does).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/WebView.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

namespace velmo::platform {

class GtkWebView : public WebView {
  public:
    struct Load {
        std::string url;  // the address, or the base address of HTML
        bool html = false;
    };
    // Told of every navigation decision: the URL and whether it went ahead.
    using DecisionObserver = std::function<void(const std::string& url, bool allowed)>;

    GtkWebView(WebKitNetworkSession* session, WebKitSettings* settings);
    ~GtkWebView() override;
    GtkWebView(const GtkWebView&) = delete;
    GtkWebView& operator=(const GtkWebView&) = delete;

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
    std::string currentURL() const override;
    bool isLoading() const override { return loading_; }
    std::uint64_t loadGeneration() const override { return generation_; }
    void setScrollEnabled(bool enabled) override;
    // WebKitGTK turns nothing into links, so there is nothing to switch off.
    void setDataDetectorsNone() override {}
    void setHidden(bool hidden) override;

    // The widget to place in a window (owned by this view).
    GtkWidget* widget() const;

    // Automation: what the application asked of the view.
    void setRecording(bool recording) { recording_ = recording; }
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& scripts() const { return scripts_; }
    // A script of the automation's own: run like any other, but kept out of
    // the record of what the application asked.
    void evaluateUnrecorded(const std::string& script, ScriptCompletion completion = {});
    void setDecisionObserver(DecisionObserver observer) { decisionObserver_ = std::move(observer); }
    // Loads an empty page that nobody hears of (no delegate call, no record,
    // no history), so that WebKit starts the page's process now; isWarm()
    // once it has loaded. For a view made ahead of need (GtkSpareWebView).
    void warmUp();
    bool isWarm() const { return warm_; }

    // WebKit's picture of the visible page, as PNG at path; the completion
    // gets an error text, empty on success.
    void saveSnapshot(const std::string& path, std::function<void(std::string error)> completion);

  private:
    enum class Phase { Idle, Awaiting, Running };
    struct Callbacks;
    friend struct Callbacks;

    bool askDelegate(const std::string& url, NavigationType type);
    // Bookkeeping for a load the application starts: the load before it
    // reports nothing more.
    void beginOwnLoad(const std::string& url, bool html);
    // Runs a WebKit call now, or after the policy decision being made when
    // the delegate asks for it from inside one.
    void issue(std::function<void()> call);
    // Back or forward to the history item (nothing without one), once the
    // delegate allows it; `go` makes WebKit move.
    void moveInHistory(WebKitBackForwardListItem* item, std::function<void()> go);
    bool takePreapproval(const std::string& url);

    void onDecision(void* decision, int type);
    void onLoadStarted();
    void onLoadFinished();
    void onLoadFailed(int domainIsNetwork, int code, const std::string& message);
    void onProcessEnded();

    WebKitWebView* view_ = nullptr;
    Phase phase_ = Phase::Idle;
    bool loading_ = false;
    bool failed_ = false;
    // The events of a load the application replaced or stopped are dropped
    // until the next load starts.
    bool ignoreEnd_ = false;
    std::uint64_t generation_ = 0;
    std::string requestedURL_;
    std::vector<std::string> preapproved_;
    int deciding_ = 0;
    std::function<void()> deferred_;

    bool recording_ = false;
    bool warming_ = false;
    bool warm_ = false;
    std::vector<Load> loads_;
    std::vector<std::string> scripts_;
    DecisionObserver decisionObserver_;
};

// The address as WebKit reports it in a policy decision: scheme and host in
// lower case, "/" for an empty path of a hierarchical address.
std::string webKitComparableURL(const std::string& url);

}  // namespace velmo::platform
