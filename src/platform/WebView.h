#pragma once

// The web view every page runs in: story pages, ads, the in-app browser and
// the metrics page. What the application relies on:
//  - loadRequest/loadHTMLString stop the current load first; a load ends in
//    exactly one didFinishLoad or didFailLoad, and a stopped load reports
//    nothing more;
//  - shouldStartLoad is asked before every navigation of the page, also one a
//    script starts; answering false leaves the page and its scripts untouched;
//  - evaluateJavaScript may be called at any time, also from inside
//    shouldStartLoad; its answer arrives later through the completion, as
//    text ("" for undefined, null or a script that throws).
// All calls and callbacks happen on the main run loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmo::platform {

enum class NavigationType {
    LinkClicked = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = 5,
};

class WebView;

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView&, const std::string& /*url*/, NavigationType) {
        return true;
    }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, const std::string& /*errorDescription*/) {}
};

using ScriptCompletion = std::function<void(const std::string& result)>;

class WebView : public std::enable_shared_from_this<WebView> {
  public:
    virtual ~WebView() = default;

    virtual void loadRequest(const std::string& url) = 0;
    virtual void loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual void stopLoading() = 0;
    virtual void evaluateJavaScript(const std::string& script,
                                    ScriptCompletion completion = {}) = 0;

    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void reload() = 0;

    // The address of the page shown (or being loaded); "" before any load.
    virtual std::string currentURL() const = 0;
    virtual bool isLoading() const = 0;
    // Counts the loads the view has started: it changes whenever a new load
    // begins (loadRequest, loadHTMLString, an allowed navigation, back,
    // forward, reload) and may change when a load is stopped; it never
    // changes while one page keeps running. An answer meant for a page checks
    // it, so it never reaches the page that replaced it.
    virtual std::uint64_t loadGeneration() const = 0;

    virtual void setScrollEnabled(bool enabled) = 0;
    // Phone numbers, dates and addresses are never turned into links.
    virtual void setDataDetectorsNone() {}
    virtual void setHidden(bool hidden) = 0;

    // The delegate is held weakly; a delegate that is gone gets nothing.
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

  private:
    std::weak_ptr<WebViewDelegate> delegate_;
};

}  // namespace velmo::platform
