/*
 * Drives a hosted page's web view and its loading state. loadURL and loadHTML go through
 * beginLoading, which records the address, raises loading_ and shows the overlay; the web view's
 * finish or fail report comes back through endLoading, which lowers it and tells the delegate. A
 * load asked for before the web view exists is kept and replayed by makeWebViewIfNeeded. Each
 * navigation is decided first by the delegate, then by the bridge dispatcher, then by the link
 * policy, which may hold a tapped link behind a confirmation alert.
 */
#include "bridge/WebViewController.h"

#include "bridge/QXBActivityIndicator.h"
#include "bridge/QXBManager.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "bridge/LeavingAlert.h"

namespace velmo {

WebViewController::WebViewController() = default;

// The delegate is cleared first, so the web view no longer points at this screen when loading is
// stopped.
WebViewController::~WebViewController() {
    webViewDelegate_.reset();
    if (webView_) {
        webView_->setDelegate({});
        webView_->stopLoading();
    }
}

void WebViewController::setActivityIndicatorContainer(std::weak_ptr<ui::ViewController> container) {
    activityIndicatorContainer_ = std::move(container);
    // Once a container has been set, an expired one means no overlay at all rather than falling
    // back to this screen.
    hasContainer_ = true;
}

void WebViewController::setWebViewDelegate(std::weak_ptr<WebViewControllerDelegate> delegate) {
    webViewDelegate_ = std::move(delegate);
}

void WebViewController::setBridgeOrigin(QXBOrigin origin) {
    bridgeOrigin_ = std::move(origin);
    if (webView_)
        QXBManager::setOrigin(*webView_, *bridgeOrigin_);
}

// --- Loads ------------------------------------------------------------------

void WebViewController::loadURL(const std::string& url) {
    if (url.empty())
        return;
    pendingHTML_.reset();
    beginLoading(url);
    if (!webView_) {
        // beginLoading has already stored the address in lastURL_ and set loading_, so isLoading
        // reads true even before the view exists.
        loadBeforeView_ = true;
        return;
    }
    webView_->stopLoading();
    webView_->loadRequest(url);
}

void WebViewController::loadHTML(const std::string& html, const std::string& baseURL) {
    if (html.empty())
        return;
    // Markup has no address, so lastURL_ becomes empty and viewWillAppear does not retry a failed
    // markup load.
    beginLoading(std::nullopt);
    if (!webView_) {
        pendingHTML_.emplace(html, baseURL);
        loadBeforeView_ = true;
        return;
    }
    webView_->stopLoading();
    webView_->loadHTMLString(html, baseURL);
}

void WebViewController::backPressed() {
    if (webView_)
        webView_->stopLoading();
}

void WebViewController::beginLoading(std::optional<std::string> address) {
    lastURL_ = std::move(address);
    lastError_.reset();
    // resetLoadingState drops any previous overlay before a new one is made, so overlay_ holds
    // only the current load's overlay.
    resetLoadingState();
    if (webView_)
        createOverlayIfWanted();
    loading_ = true;
    loadingStateChanged();
}

void WebViewController::resetLoadingState(bool failed) {
    loading_ = false;
    loadFailed_ = failed;
    overlay_.reset();
}

void WebViewController::createOverlayIfWanted() {
    if (!showActivityIndicator)
        return;
    std::shared_ptr<ui::ViewController> container =
        hasContainer_ ? activityIndicatorContainer_.lock() : weak_from_this().lock();
    if (container)
        overlay_ = QXBActivityIndicator::create(std::string(kLoadingLabel), container);
}

// --- The link decision ------------------------------------------------------

bool WebViewController::shouldStartLoad(platform::WebView& webView, const std::string& url,
                                        platform::NavigationType type) {
    if (auto delegate = webViewDelegate_.lock()) {
        // Any answer from the delegate, true or false, is final; the bridge dispatcher and the
        // link policy then never see the URL.
        if (auto answer = delegate->webViewControllerShouldStartLoad(*this, url, type))
            return *answer;
    }
    return handleShouldStartLoad(webView, url, type);
}

bool WebViewController::handleShouldStartLoad(platform::WebView& webView, const std::string& url,
                                              platform::NavigationType type) {
    // The screen stays alive through a command that takes it away.
    std::shared_ptr<ui::ViewController> self = weak_from_this().lock();
    // A false answer from the dispatcher refuses the navigation and starts no loading state.
    if (!QXBManager::webView(webView, url, type, self))
        return false;
    // With browsing off, only a tapped link is held for confirmation; any other navigation type
    // still loads inside and starts the loading state.
    if (allowBrowsing || type != platform::NavigationType::LinkClicked) {
        beginLoading(url);
        return true;
    }
    askToLeave(url);
    return false;
}

void WebViewController::askToLeave(const std::string& url) {
    externalURL_ = url;
    std::string appName = platform::current().bundle().infoString("CFBundleDisplayName");
    auto alert =
        std::make_shared<ui::Alert>("", leaving_alert::message(url, appName),
                                    std::vector<std::string>{std::string(leaving_alert::kProceed),
                                                             std::string(leaving_alert::kCancel)});
    // Button 0 is proceed and button 1 is cancel, in the order of the titles above.
    alert->cancelButtonIndex = 1;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The handler holds the screen weakly so the alert does not keep it alive; the cast turns the
    // ViewController pointer back into this class.
    alert->onDismiss = [weak](int buttonIndex) {
        if (auto self = std::dynamic_pointer_cast<WebViewController>(weak.lock()))
            self->leaveAlertDismissed(buttonIndex);
    };
    leaveAlert_ = alert;
    alert->show();
}

void WebViewController::leaveAlertDismissed(int buttonIndex) {
    std::optional<std::string> url = std::move(externalURL_);
    // A moved-from optional still holds a value, so it is reset explicitly.
    externalURL_.reset();
    leaveAlert_.reset();
    if (buttonIndex != 0 || !url)
        return;
    // Only addresses whose scheme leaving_alert allows are opened outside; any other address is
    // logged with its scheme and dropped.
    if (leaving_alert::mayOpenExternally(*url))
        platform::current().openExternalURL(*url);
    else
        platform::log("web screen: not opening an address of scheme \"" +
                      leaving_alert::scheme(*url) + "\" outside the application");
}

// --- Load ends --------------------------------------------------------------

void WebViewController::didFinishLoad(platform::WebView& webView) {
    endLoading(webView, std::nullopt);
}

void WebViewController::didFailLoad(platform::WebView& webView,
                                    const std::string& errorDescription) {
    endLoading(webView, errorDescription);
}

void WebViewController::endLoading(platform::WebView& webView, std::optional<std::string> error) {
    // The loading_ check turns a second finish or fail report for the same load into a no-op, so
    // the delegate hears about each load once.
    if (&webView != webView_.get() || !loading_)
        return;
    lastError_ = error;
    // A failure leaves loadFailed_ set; viewWillAppear reads it to load lastURL_ again.
    resetLoadingState(error.has_value());
    loadingStateChanged();
    // The delegate gets a copy of its own: it may start another load.
    loadFinishedWithError(error);
}

void WebViewController::loadFinishedWithError(const std::optional<std::string>& error) {
    if (auto delegate = webViewDelegate_.lock())
        delegate->webViewControllerDidFinishLoad(*this, error);
}

// --- Lifecycle --------------------------------------------------------------

std::shared_ptr<platform::WebViewDelegate> WebViewController::asWebViewDelegate() {
    std::shared_ptr<ui::ViewController> self = weak_from_this().lock();
    if (!self)
        return nullptr;
    // The aliasing constructor shares ownership with the screen's shared_ptr while pointing at its
    // WebViewDelegate base. The result is null when no shared_ptr owns the screen.
    return std::shared_ptr<platform::WebViewDelegate>(
        self, static_cast<platform::WebViewDelegate*>(this));
}

void WebViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    makeWebViewIfNeeded();
}

void WebViewController::makeWebViewIfNeeded() {
    if (webView_)
        return;
    // The delegate is set first and any pending load is started last, so a replayed load reaches a
    // view whose delegate, origin and configuration are all in place.
    webView_ = platform::current().makeWebView();
    webView_->setDelegate(asWebViewDelegate());
    webView_->setDataDetectorsNone();
    if (bridgeOrigin_)
        QXBManager::setOrigin(*webView_, *bridgeOrigin_);
    configureWebView(*webView_);
    // A load asked for before the view existed starts now.
    if (loadBeforeView_) {
        loadBeforeView_ = false;
        if (pendingHTML_) {
            auto [html, base] = std::move(*pendingHTML_);
            pendingHTML_.reset();
            loadHTML(html, base);
        } else if (lastURL_) {
            loadURL(*lastURL_);
        }
    }
}

void WebViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    makeWebViewIfNeeded();
    if (!loading_ && loadFailed_ && lastURL_)
        loadURL(*lastURL_);
}

void WebViewController::unloadView() {
    if (!webView_)
        return;
    webView_->setDelegate({});
    webView_->stopLoading();
    webView_.reset();
    overlay_.reset();
    // A load that was under way starts again with the next view.
    if (loading_) {
        // loading_ falls so that isLoading reads false while there is no view; the replay raises
        // it again through loadURL when lastURL_ holds an address.
        loadBeforeView_ = true;
        loading_ = false;
    }
}

}  // namespace velmo
