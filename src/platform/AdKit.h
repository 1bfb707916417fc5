#pragma once

// The ad-view kit: the platform component that asks the ad server for one ad
// at a time and renders the answer (image, text or rich media) into an ad
// view, or shows it full screen as an interstitial. The application's ad
// views (ads/QenvoAdView) each own one kit and hear its answers through the
// delegate.
//
// What the application relies on:
//  - request() starts one request; a request still in flight is dropped
//    first (no answer ever comes for it). Each request ends in exactly one
//    received or failed, always on a later turn of the main loop, unless it
//    is cancelled: the request's time-out also ends it, as failed (code 0);
//  - a request without both a site and a zone number fails (code 0) without
//    reaching the server;
//  - failure codes: the server's code for an error answer (404: no ad),
//    kNoAdInResponse for an answer without an ad, 0 for the kit's own
//    failures (transport, time-out, missing site or zone);
//  - cancel() drops the request in flight and its time-out: no answer comes;
//  - lastRenderTime() is when the last ad was rendered (the main loop's
//    clock), none before the first;
//  - interstitials: shown over the current window; the close button appears
//    after the delay given and pressing it tells the delegate;
//  - what an ad shows goes into the view attached with attachView(): an
//    image file, a text, or a web view holding rich media (platform/ui/View);
//  - a rich-media ad's bridge URLs ("zz") and every click (a tap on an image
//    or text ad, a link the reader follows or an MRAID open in rich media)
//    go to the delegate, which owns the bridge and the click handling.
// All calls and callbacks happen on the main run loop.

#include <memory>
#include <optional>
#include <string>

#include "platform/Device.h"
#include "platform/RunLoop.h"
#include "platform/Value.h"
#include "platform/WebView.h"

namespace velmo::ui {
class View;
}

namespace velmo::platform {

enum class AdKind { Inline, Interstitial };

// The failure code of an answer that held no ad.
inline constexpr int kAdErrorNoAdInResponse = 22;
// The failure code of the server's "no ad" error answer.
inline constexpr int kAdErrorServerHasNoAd = 404;

struct AdKitError {
    int code = 0;
    std::string message;
};

// One ad request: the ad configuration's numbers, the view's size (the kit
// scales it to pixels for the server), the application's request parameters
// (which win over the kit's own parameters of the same name) and the time-out.
struct AdRequest {
    std::int64_t site = 0;
    std::int64_t zone = 0;
    Size size;
    Dictionary parameters;
    double timeoutSeconds = 5;
    bool useLocation = false;
    // Markup put into the head of every rich-media page (the bridge's meta
    // tags), before the MRAID container's script.
    std::string injectedMarkup;
};

// How a rich-media ad wants the screens it opens to turn (MRAID orientation
// properties); the defaults change nothing.
struct AdOrientationProperties {
    bool allowOrientationChange = true;
    // "portrait", "landscape" or "none".
    std::string forceOrientation = "none";
    bool isDefault() const { return allowOrientationChange && forceOrientation == "none"; }
};

class AdViewKit;

class AdViewKitDelegate {
  public:
    virtual ~AdViewKitDelegate() = default;
    virtual void adKitDidReceiveAd(AdViewKit& kit) = 0;
    virtual void adKitDidFailToReceiveAd(AdViewKit& kit, const AdKitError& error) = 0;
    // The reader pressed an interstitial's close button (or its rich-media
    // ad closed itself).
    virtual void adKitCloseButtonPressed(AdViewKit& /*kit*/) {}
    // A rich-media page made its web view: the delegate says what it may run.
    virtual void adKitDidMakeWebView(AdViewKit& /*kit*/, WebView& /*webView*/) {}
    // A bridge URL ("zz") from the ad's page: run it in that web view. The
    // kit never loads it.
    virtual void adKitBridgeURL(AdViewKit& /*kit*/, WebView& /*webView*/,
                                const std::string& /*url*/, NavigationType /*type*/) {}
    // The reader clicked the ad. webView: the page the click came from (none
    // for image and text ads); allowBrowsing: the ad opened the address
    // itself (MRAID open), so its landing page may be browsed.
    virtual void adKitClicked(AdViewKit& /*kit*/, const std::string& /*url*/, WebView* /*webView*/,
                              bool /*allowBrowsing*/) {}
    // A rich-media ad asks to play a video.
    virtual void adKitPlayVideo(AdViewKit& /*kit*/, const std::string& /*url*/) {}
};

class AdViewKit : public std::enable_shared_from_this<AdViewKit> {
  public:
    explicit AdViewKit(AdKind kind) : kind_(kind) {}
    virtual ~AdViewKit() = default;
    AdViewKit(const AdViewKit&) = delete;
    AdViewKit& operator=(const AdViewKit&) = delete;

    AdKind kind() const { return kind_; }
    // The delegate is held weakly; a delegate that is gone hears nothing.
    void setDelegate(std::weak_ptr<AdViewKitDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AdViewKitDelegate> delegate() const { return delegate_.lock(); }

    virtual void request(AdRequest request) = 0;
    virtual void cancel() = 0;
    virtual bool isRequesting() const = 0;
    virtual std::optional<double> lastRenderTime() const = 0;

    // True while a rich-media ad has taken more room than its slot.
    virtual bool isExpandedOrResized() const { return false; }
    // Resizing flags of the container that holds an expanded rich-media ad.
    virtual void setExpandedContainerAutoresizingMask(unsigned mask) { expandedMask_ = mask; }
    unsigned expandedContainerAutoresizingMask() const { return expandedMask_; }
    // 1: errors only.
    virtual void setLogLevel(int level) { logLevel_ = level; }
    int logLevel() const { return logLevel_; }

    // Interstitials: shown until closed; while shown, the close button
    // appears after its delay. A kit that cannot show them overrides
    // showInterstitial and showCloseButtonAfterDelay to do nothing.
    virtual void showInterstitial() { showingInterstitial_ = true; }
    virtual void closeInterstitial();
    virtual void showCloseButtonAfterDelay(double seconds);
    bool isShowingInterstitial() const { return showingInterstitial_; }
    bool isCloseButtonVisible() const { return closeButtonVisible_; }
    // The reader presses the close button: the delegate hears of it; false
    // while the button is not shown.
    bool pressCloseButton();

    // The view the kit draws its ads into (held weakly).
    virtual void attachView(std::weak_ptr<ui::View> view) { view_ = std::move(view); }
    std::shared_ptr<ui::View> attachedView() const { return view_.lock(); }
    // The rich-media page's web view while one is shown.
    virtual std::shared_ptr<WebView> adWebView() const { return nullptr; }
    // The orientation the ad asked for; the defaults when it asked nothing.
    virtual AdOrientationProperties orientationProperties() const { return {}; }
    // The reader tapped an image or text ad.
    virtual void tap() {}

  private:
    std::weak_ptr<ui::View> view_;
    AdKind kind_;
    std::weak_ptr<AdViewKitDelegate> delegate_;
    unsigned expandedMask_ = 0;
    int logLevel_ = 1;
    bool showingInterstitial_ = false;
    bool closeButtonVisible_ = false;
    ScopedTimer closeButton_;
};

// The kit of a platform without an ad component: every request fails (code
// 0) on a later turn, nothing is ever shown.
std::shared_ptr<AdViewKit> makeUnavailableAdViewKit(AdKind kind);

}  // namespace velmo::platform
