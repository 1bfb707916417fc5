/*
 * Keeps the browser's bar state in one Chrome value and routes every change through setChrome,
 * which asks for a redraw only when a field differs. The spinner is switched on in shouldStartLoad
 * and off in loadEnded, which also rereads back and forward from the web view's history.
 * viewWillAppear picks the bar layout by whether a navigation stack holds the screen;
 * viewWillDisappear undoes the bar it showed.
 */
#include "viewer/NavigableWebViewController.h"

#include "platform/ui/NavigationController.h"

namespace velmo {

void NavigableWebViewController::setChrome(const Chrome& chrome) {
    // Compared field by field, so handing back an identical Chrome, as loadEnded does when nothing
    // changed, causes no redraw.
    bool changed = chrome.backEnabled != chrome_.backEnabled ||
                   chrome.forwardEnabled != chrome_.forwardEnabled ||
                   chrome.spinnerVisible != chrome_.spinnerVisible ||
                   chrome.barItemsInNavigationBar != chrome_.barItemsInNavigationBar ||
                   chrome.topToolbar != chrome_.topToolbar ||
                   chrome.webViewTopInset != chrome_.webViewTopInset;
    chrome_ = chrome;
    if (changed)
        setNeedsDisplay();
}

bool NavigableWebViewController::shouldStartLoad(platform::WebView& webView, const std::string& url,
                                                 platform::NavigationType type) {
    // The base class decides; the spinner is only shown for a load it lets through and not for
    // navigation of type Other.
    bool allowed = AdEnabledWebViewController::shouldStartLoad(webView, url, type);
    if (allowed && type != platform::NavigationType::Other) {
        Chrome chrome = chrome_;
        chrome.spinnerVisible = true;
        setChrome(chrome);
    }
    return allowed;
}

void NavigableWebViewController::didFinishLoad(platform::WebView& webView) {
    AdEnabledWebViewController::didFinishLoad(webView);
    loadEnded();
}

void NavigableWebViewController::didFailLoad(platform::WebView& webView,
                                             const std::string& errorDescription) {
    AdEnabledWebViewController::didFailLoad(webView, errorDescription);
    loadEnded();
}

// Shared by finish and failure so the spinner goes away either way; without an embedded web view
// back and forward keep their last values.
void NavigableWebViewController::loadEnded() {
    Chrome chrome = chrome_;
    chrome.spinnerVisible = false;
    if (auto view = getEmbeddedWebView()) {
        chrome.backEnabled = view->canGoBack();
        chrome.forwardEnabled = view->canGoForward();
    }
    setChrome(chrome);
}

// Any segment other than 0 or 1 does nothing.
void NavigableWebViewController::backForwardPressed(int segment) {
    if (segment == 0)
        goBack();
    else if (segment == 1)
        goForward();
}

void NavigableWebViewController::goBack() {
    // Guarded by canGoBack, so a press with no history is a no-op.
    auto view = getEmbeddedWebView();
    if (view && view->canGoBack())
        view->goBack();
}

void NavigableWebViewController::goForward() {
    auto view = getEmbeddedWebView();
    if (view && view->canGoForward())
        view->goForward();
}

void NavigableWebViewController::refresh() {
    if (auto view = getEmbeddedWebView())
        view->reload();
}

void NavigableWebViewController::done() {
    // With two or more screens this one can be popped to the one below; with one, a pop would
    // leave the stack empty.
    auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() >= 2) {
        navigation->popViewController(true);
        return;
    }
    // Alone: the screen (or the stack holding it) was presented; dismiss it.
    if (navigation)
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

void NavigableWebViewController::viewWillAppear(bool animated) {
    AdEnabledWebViewController::viewWillAppear(animated);
    Chrome chrome = chrome_;
    auto navigation = navigationController();
    shownIn_ = navigation;
    if (navigation) {
        // Only a bar this screen had to show is hidden again later; one that was already visible
        // is left alone.
        hidBarOnAppearance_ = navigation->navigationBarHidden();
        if (hidBarOnAppearance_)
            navigation->setNavigationBarHidden(false, animated && !supressNavigationAnimation);
        chrome.barItemsInNavigationBar = true;
        chrome.topToolbar = false;
        chrome.webViewTopInset = 0;
    } else {
        chrome.barItemsInNavigationBar = false;
        chrome.topToolbar = true;
        chrome.webViewTopInset = kTopToolbarHeight;
    }
    setChrome(chrome);
}

void NavigableWebViewController::viewWillDisappear(bool animated) {
    AdEnabledWebViewController::viewWillDisappear(animated);
    auto navigation = shownIn_.lock();
    if (navigation && hidBarOnAppearance_)
        navigation->setNavigationBarHidden(true, animated && !supressNavigationAnimation);
    // Cleared so a second disappearance without a new appearance does not hide the bar again.
    hidBarOnAppearance_ = false;
}

std::vector<ui::ButtonInfo> NavigableWebViewController::buttons() const {
    // "done" and "refresh" are always enabled; back and forward follow the history flags.
    return {{"done", true},
            {"back", chrome_.backEnabled},
            {"forward", chrome_.forwardEnabled},
            {"refresh", true}};
}

bool NavigableWebViewController::pressButton(const std::string& name) {
    // An unknown name answers false, as does a known but disabled button.
    for (const ui::ButtonInfo& button : buttons()) {
        if (button.name != name)
            continue;
        if (!button.enabled)
            return false;
        if (name == "done")
            done();
        else if (name == "back")
            goBack();
        else if (name == "forward")
            goForward();
        else
            refresh();
        return true;
    }
    return false;
}

}  // namespace velmo
