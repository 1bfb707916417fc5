#pragma once

// An ad view of the ad-view kit. For now only the interstitial operations the
// launch ad needs exist, and no request reaches an ad server: a request ends
// at once in "ad failed".

#include <memory>
#include <string>

namespace velmo {

class QenvoAdView;

// What an ad view tells its owner. The kit answers each request with exactly
// one of received or failed; the close button exists on interstitials only.
class QenvoAdViewDelegate {
  public:
    virtual ~QenvoAdViewDelegate() = default;
    virtual void adViewDidReceiveAd(QenvoAdView& adView) = 0;
    virtual void adViewDidFailToReceiveAd(QenvoAdView& adView, int errorCode) = 0;
    virtual void adViewCloseButtonPressed(QenvoAdView& /*adView*/) {}
};

class QenvoAdView : public std::enable_shared_from_this<QenvoAdView> {
  public:
    explicit QenvoAdView(bool interstitial) : interstitial_(interstitial) {}
    virtual ~QenvoAdView() = default;

    bool isInterstitial() const { return interstitial_; }
    std::weak_ptr<QenvoAdViewDelegate> delegate;
    double requestTimeout = 0;
    std::string adAreaName;
    std::string keywords;

    // Requests an ad; the delegate hears the answer on a later turn.
    virtual void update();
    // Interstitials: full-screen presentation over the window.
    virtual void showInterstitial() { showing_ = true; }
    virtual void closeInterstitial() { showing_ = false; }
    virtual void showCloseButtonAfterDelay(double /*seconds*/) {}
    bool isShowingInterstitial() const { return showing_; }

  private:
    bool interstitial_;
    bool showing_ = false;
};

}  // namespace velmo
