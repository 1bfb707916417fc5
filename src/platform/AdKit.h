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
//    after the delay given and pressing it tells the delegate.
// All calls and callbacks happen on the main run loop.

#include <memory>
#include <optional>
#include <string>

#include "platform/Device.h"
#include "platform/Value.h"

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
};

class AdViewKit;

class AdViewKitDelegate {
  public:
    virtual ~AdViewKitDelegate() = default;
    virtual void adKitDidReceiveAd(AdViewKit& kit) = 0;
    virtual void adKitDidFailToReceiveAd(AdViewKit& kit, const AdKitError& error) = 0;
    // The reader pressed an interstitial's close button.
    virtual void adKitCloseButtonPressed(AdViewKit& /*kit*/) {}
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

    // Interstitials.
    virtual void showInterstitial() = 0;
    virtual void closeInterstitial() = 0;
    virtual void showCloseButtonAfterDelay(double seconds) = 0;
    virtual bool isShowingInterstitial() const = 0;

  private:
    AdKind kind_;
    std::weak_ptr<AdViewKitDelegate> delegate_;
    unsigned expandedMask_ = 0;
    int logLevel_ = 1;
};

// The kit of a platform without an ad component: every request fails (code
// 0) on a later turn, nothing is ever shown.
std::shared_ptr<AdViewKit> makeUnavailableAdViewKit(AdKind kind);

}  // namespace velmo::platform
