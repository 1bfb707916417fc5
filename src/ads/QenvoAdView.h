#pragma once

// The application's ad view: one ad slot on screen (or one full-screen
// interstitial) with its ad-view kit, its zone's settings and the request
// parameters the application adds to every request.
//
// The view sits in the screen model (view()); the kit fills it. Answers come
// back to the delegate, held weakly, on a later turn of the main loop. Whoever
// lets go of an ad view it made clears the delegate and calls cancel(), so
// nothing it started (request, time-out, fade) comes back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/QenvoAdConfig.h"
#include "platform/AdKit.h"
#include "platform/Value.h"
#include "platform/ui/View.h"

namespace velmo {

class QenvoAdView;
class QXBAdClickHandler;

// What an ad view tells its owner. The kit answers each request with exactly
// one of received or failed; the close button exists on interstitials only.
class QenvoAdViewDelegate {
  public:
    virtual ~QenvoAdViewDelegate() = default;
    virtual void adViewDidReceiveAd(QenvoAdView& adView) = 0;
    // The codes of "no ad": 22 (the answer held none) and 404 (the server has none).
    virtual void adViewDidFailToReceiveAd(QenvoAdView& adView, int errorCode) = 0;
    virtual void adViewCloseButtonPressed(QenvoAdView& /*adView*/) {}
};

class QenvoAdView : public std::enable_shared_from_this<QenvoAdView> {
  public:
    // The kit view's least time between a rendered ad and the next request.
    static constexpr double kMinimumRequestSeparation = 2.0;

    explicit QenvoAdView(bool interstitial, ui::Rect frame = {});
    virtual ~QenvoAdView();
    QenvoAdView(const QenvoAdView&) = delete;
    QenvoAdView& operator=(const QenvoAdView&) = delete;

    bool isInterstitial() const { return interstitial_; }

    std::weak_ptr<QenvoAdViewDelegate> delegate;
    // Seconds the kit waits for the server.
    double requestTimeout = 5;
    // The zone's record and its numbers (0: no ad to ask for).
    std::shared_ptr<const QenvoAdConfig> config;
    std::int64_t site = 0;
    std::int64_t zone = 0;
    // The section; sent as "section".
    std::string adAreaName;
    std::string keywords;
    // Sent as the smallest acceptable ad; zero means the view's own size.
    AdSize minimumAdSize;
    unsigned resizedAutoResizeMask = 0;
    double minimumRequestSeparation = kMinimumRequestSeparation;
    bool useLocation = false;

    // The slot in the screen model.
    const std::shared_ptr<ui::View>& view() const { return view_; }
    platform::AdViewKit& kit() { return *kit_; }
    const platform::AdViewKit& kit() const { return *kit_; }
    // The parameters of the last request.
    const Dictionary& requestParameters() const { return requestParameters_; }

    // Requests an ad now, unless one was rendered less than the minimum
    // separation ago.
    virtual void update();
    // Drops the request in flight and the view's fade: nothing comes back.
    void cancel();
    // Letting go for good: clears the delegate, cancels, and takes the view
    // off screen at once.
    void discard();

    // The offline image of the zone for the current orientation; none
    // without a record, a name or the resource.
    std::optional<ui::Image> defaultImage() const;
    // Doubled in both dimensions on a screen whose scale is not 1.
    static AdSize adjustSizeForRetina(AdSize size);

    bool isExpandedOrResized() const { return kit_->isExpandedOrResized(); }
    void setExpandedContainerAutoresizingMask(unsigned mask) {
        kit_->setExpandedContainerAutoresizingMask(mask);
    }

    // What the ad's clicks go to (made on first use; it lives as long as
    // the view).
    QXBAdClickHandler& clickHandler();

    // Interstitials: full-screen presentation over the window.
    virtual void showInterstitial() { kit_->showInterstitial(); }
    virtual void closeInterstitial() { kit_->closeInterstitial(); }
    virtual void showCloseButtonAfterDelay(double seconds) {
        kit_->showCloseButtonAfterDelay(seconds);
    }
    bool isShowingInterstitial() const { return kit_->isShowingInterstitial(); }

  private:
    class KitDelegate;

    bool interstitial_;
    std::shared_ptr<ui::View> view_;
    std::shared_ptr<platform::AdViewKit> kit_;
    std::shared_ptr<KitDelegate> kitDelegate_;
    Dictionary requestParameters_;
    std::shared_ptr<QXBAdClickHandler> clickHandler_;
};

}  // namespace velmo
