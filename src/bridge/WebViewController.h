#pragma once

// The screen every hosted page derives from: it owns the web view and its
// loading state, shows a loading overlay, loads a failed page again when
// the screen comes back, hands bridge URLs to the dispatcher and decides
// what a tapped link does: load inside the page, or leave the application
// after the reader confirms.
//
// States: idle → loading (a load started or a navigation allowed) → idle
// (finished) or failed; failed → loading again when the screen reappears.
// Only a screen that is loading reacts to the web view's finish and fail
// reports. Main run loop only, like the web view itself, so the loading
// state needs no lock.

#include <memory>
#include <optional>
#include <string>

#include "bridge/QXBOrigin.h"
#include "platform/WebView.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class QXBActivityIndicator;
class WebViewController;

// May take over the link decision and hears about finished loads. Both
// operations are optional: the defaults answer "not handled" and do nothing.
class WebViewControllerDelegate {
  public:
    virtual ~WebViewControllerDelegate() = default;
    // An answer replaces the screen's whole decision, bridge URLs included;
    // none leaves the decision to the screen.
    virtual std::optional<bool> webViewControllerShouldStartLoad(WebViewController&,
                                                                 const std::string& /*url*/,
                                                                 platform::NavigationType) {
        return std::nullopt;
    }
    // error: the failure's description, none for a load that finished.
    virtual void webViewControllerDidFinishLoad(WebViewController&,
                                                const std::optional<std::string>& /*error*/) {}
};

class WebViewController : public ui::ViewController, public platform::WebViewDelegate {
  public:
    static constexpr const char* kLoadingLabel = "Loading...";

    WebViewController();
    ~WebViewController() override;

    std::string className() const override { return "WebViewController"; }

    // --- Settings (before the view is loaded, or at any time) -------------

    bool showActivityIndicator = true;
    // Whether tapped links may load inside the page.
    bool allowBrowsing = true;
    // Where the loading overlay goes; this screen when none is set.
    void setActivityIndicatorContainer(std::weak_ptr<ui::ViewController> container);
    void setWebViewDelegate(std::weak_ptr<WebViewControllerDelegate> delegate);
    // Which pages of this screen may run bridge commands; applied to the web
    // view when it is made. None by default (an outside page runs nothing).
    void setBridgeOrigin(QXBOrigin origin);

    // --- Loads ------------------------------------------------------------

    // Start a load; an empty address does nothing. Before the view exists the
    // address is kept and loaded when the view is made.
    void loadURL(const std::string& url);
    void loadRequest(const std::string& url) { loadURL(url); }
    void loadHTML(const std::string& html, const std::string& baseURL);
    // Stops loading (the back button).
    void backPressed();

    std::shared_ptr<platform::WebView> getEmbeddedWebView() const { return webView_; }
    std::shared_ptr<platform::WebView> frontWebView() override { return webView_; }

    bool isLoading() const { return loading_; }
    bool loadFailed() const { return loadFailed_; }
    const std::optional<std::string>& lastError() const { return lastError_; }
    const std::optional<std::string>& lastURL() const { return lastURL_; }
    // The address waiting for the reader's confirmation.
    const std::optional<std::string>& externalURL() const { return externalURL_; }
    // The loading overlay while it is shown.
    std::shared_ptr<QXBActivityIndicator> activityOverlay() const { return overlay_; }

    // --- Web view callbacks -----------------------------------------------

    bool shouldStartLoad(platform::WebView& webView, const std::string& url,
                         platform::NavigationType type) override;
    void didFinishLoad(platform::WebView& webView) override;
    void didFailLoad(platform::WebView& webView, const std::string& errorDescription) override;

    // The screen's own decision (webView:handleShouldStartLoadWithRequest:...):
    // bridge URLs first, then the link policy.
    bool handleShouldStartLoad(platform::WebView& webView, const std::string& url,
                               platform::NavigationType type);
    // Tells the delegate how the load ended.
    virtual void loadFinishedWithError(const std::optional<std::string>& error);

    // --- Lifecycle --------------------------------------------------------

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Lets the web view go (the view is released): its delegate is cleared,
    // loading stops; the next appearance makes a new one and starts again a
    // load that was under way.
    void unloadView();

  protected:
    // Subclasses adjust the new web view (scrolling, data detectors).
    virtual void configureWebView(platform::WebView& /*webView*/) {}
    // Loading state changes, for subclasses that show it (spinners).
    virtual void loadingStateChanged() {}
    // The address to load again when the page must be reloaded, for screens
    // whose page moves on without a load (the story viewer's previous/next).
    void setLastURL(std::string url) { lastURL_ = std::move(url); }

  private:
    void beginLoading(std::optional<std::string> address);
    void resetLoadingState(bool failed = false);
    // A finish (no error) or failure report of the web view for the load
    // under way; reports of another view or with nothing loading are ignored.
    void endLoading(platform::WebView& webView, std::optional<std::string> error);
    void createOverlayIfWanted();
    void askToLeave(const std::string& url);
    void leaveAlertDismissed(int buttonIndex);
    std::shared_ptr<platform::WebViewDelegate> asWebViewDelegate();
    void makeWebViewIfNeeded();

    std::shared_ptr<platform::WebView> webView_;
    std::weak_ptr<ui::ViewController> activityIndicatorContainer_;
    bool hasContainer_ = false;
    std::weak_ptr<WebViewControllerDelegate> webViewDelegate_;
    std::optional<QXBOrigin> bridgeOrigin_;
    std::shared_ptr<QXBActivityIndicator> overlay_;
    std::shared_ptr<ui::Alert> leaveAlert_;

    bool loading_ = false;
    bool loadFailed_ = false;
    bool loadBeforeView_ = false;
    std::optional<std::string> lastError_;
    std::optional<std::string> lastURL_;
    std::optional<std::string> externalURL_;
    // Markup waiting for the view: (html, base URL).
    std::optional<std::pair<std::string, std::string>> pendingHTML_;
};

}  // namespace velmo
