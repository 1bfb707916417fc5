/*
 * Runs an ad's landing-page screen. A flag kept in the app context is set by present and cleared
 * by dismiss or the destructor, so that only one microsite is presented at a time. shouldStartLoad
 * routes each navigation in turn: bridge commands, then videos, then click-handler addresses, then
 * an inside load or the system browser. Each load report stores a settle timer whose firing clears
 * siteLoading_ and asks for a redraw.
 */
#include "bridge/QXBMicrosite.h"

#include <regex>

#include "bridge/QXBManager.h"
#include "bridge/QXBMoviePlayer.h"
#include "bridge/QXBUrl.h"
#include "bridge/QXBUtilities.h"
#include "platform/AppContext.h"
#include "platform/AsciiText.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

struct MicrositeShown {
    bool shown = false;
};

bool& micrositeShown() {
    return platform::AppContext::current().get<MicrositeShown>().shown;
}

std::string withoutFragment(const std::string& url) {
    return asciiLowercase(url.substr(0, url.find('#')));
}

}  // namespace

QXBMicrosite::QXBMicrosite() : clickHandler_(std::make_shared<QXBClickHandler>()) {
    allowBrowsing = false;
    // Outside pages: only an ad's commands.
    setBridgeOrigin(QXBOrigin::adPages());
}

QXBMicrosite::~QXBMicrosite() {
    // Only the instance that set the flag clears it, so a second microsite refused by present
    // leaves the first one's flag alone.
    if (presented_)
        micrositeShown() = false;
}

bool QXBMicrosite::isMicrositeShown() {
    return micrositeShown();
}

bool QXBMicrosite::present() {
    if (micrositeShown())
        return false;
    auto from = QXBUtilities::findDefaultViewController();
    if (!from)
        return false;
    micrositeShown() = true;
    presented_ = true;
    from->presentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                true);
    return true;
}

void QXBMicrosite::dismiss() {
    if (presented_) {
        presented_ = false;
        micrositeShown() = false;
    }
    // Pending timers are cancelled so no callback touches the screen after it is dismissed.
    settleTimer_.cancel();
    buttonsTimer_.cancel();
    if (auto web = getEmbeddedWebView())
        web->stopLoading();
    dismissViewController(true);
}

bool QXBMicrosite::isVideoURL(const std::string& url) {
    std::string scheme = asciiLowercase(QXBUrl::scheme(url));
    if (scheme == "rtsp" || scheme == "rtmp")
        return true;
    static const std::regex kVideo(".+\\.(mov|m4v|flv|mp4|mpg|avi|wmv|ogg|3gp).*",
                                   std::regex::icase);
    return std::regex_match(url, kVideo);
}

void QXBMicrosite::viewDidLoad() {
    WebViewController::viewDidLoad();
}

bool QXBMicrosite::shouldStartLoad(platform::WebView& webView, const std::string& url,
                                   platform::NavigationType type) {
    // Keeps the screen alive through the dispatch, since a command may dismiss it.
    auto keep = shared_from_this();
    if (QXBUrl::isBridgeURL(url)) {
        // Runs the command (as the ad origin allows) and answers queueReady.
        QXBManager::webView(webView, url, type, std::static_pointer_cast<ui::ViewController>(keep));
        return false;
    }
    if (isVideoURL(url)) {
        QXBMoviePlayer::play(url);
        return false;
    }
    if (clickHandler_->handleUrl(url, &webView))
        return false;
    // Any navigation other than a tapped link loads inside, and tapped links load inside only when
    // browsing is allowed.
    if (type != platform::NavigationType::LinkClicked || allowBrowsing) {
        // A jump within the same page produces no new load report, so the settle timer is started
        // here. siteLoading_ is not raised for it.
        if (lastAddress_ && withoutFragment(*lastAddress_) == withoutFragment(url)) {
            // The same page: only its fragment moves.
            loadReported();
            return true;
        }
        // A new page records its address and counts as loading until the settle timer fires.
        lastAddress_ = url;
        siteLoading_ = true;
        return true;
    }
    // Tapped links go to the system browser when browsing is not allowed.
    platform::current().openExternalURL(url);
    return false;
}

void QXBMicrosite::didFinishLoad(platform::WebView& webView) {
    WebViewController::didFinishLoad(webView);
    loadReported();
}

void QXBMicrosite::didFailLoad(platform::WebView& webView, const std::string& errorDescription) {
    WebViewController::didFailLoad(webView, errorDescription);
    loadReported();
}

void QXBMicrosite::loadReported() {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // The timer holds only a weak pointer, so a pending settle does not keep a dismissed microsite
    // alive.
    settleTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(kSettleDelay, [weakSelf] {
        if (auto self = std::static_pointer_cast<QXBMicrosite>(weakSelf.lock())) {
            self->siteLoading_ = false;
            self->setNeedsDisplay();
        }
    }));
}

std::vector<ui::ButtonInfo> QXBMicrosite::buttons() const {
    if (fullscreen)
        return {{"Close", true}};
    auto web = getEmbeddedWebView();
    return {{"Back", web && web->canGoBack()}, {"Close", true}};
}

bool QXBMicrosite::pressButton(const std::string& name) {
    if (name == "Close") {
        dismiss();
        return true;
    }
    auto web = getEmbeddedWebView();
    // Back is refused in exactly the cases where buttons() shows it disabled or hidden.
    if (name != "Back" || fullscreen || !web || !web->canGoBack())
        return false;
    web->goBack();
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    // The redraw comes half a second later, so the Back button's state reflects the history after
    // the navigation.
    buttonsTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(0.5, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->setNeedsDisplay();
    }));
    return true;
}

}  // namespace velmo
