#pragma once

// The ad rotator of a page: tries the page's ad zones in order, asks the
// first one that qualifies for an ad, fades a received ad in over the one on
// screen, gives the content view the ad's room, and moves on to the next
// zone when one has no ad. Zones with a limit stop qualifying once their
// ads have been shown that often in the section (AdCounter).
//
// Requests are at least 2 seconds apart (a failure lifts that, so the next
// zone is asked at once), and none is made while one is outstanding or while
// a rich-media ad on screen is expanded. Everything runs on the main thread
// (checked at each public entry in debug and sanitizer builds);
// fades and delays come back on the main loop and are dropped once the
// presenter is gone. Tearing the presenter down (or destroying it) clears
// the delegate of every ad view it made and cancels their requests, fades
// and its own timers.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdZone.h"
#include "ads/QenvoAdView.h"
#include "platform/Device.h"
#include "platform/RunLoop.h"

namespace velmo {

class AdPresenter : public QenvoAdViewDelegate, public std::enable_shared_from_this<AdPresenter> {
  public:
    static constexpr double kRequestSpacing = 2.0;
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kRotationRetryDelay = 1.0;

    static std::shared_ptr<AdPresenter> create();
    ~AdPresenter() override;
    AdPresenter(const AdPresenter&) = delete;
    AdPresenter& operator=(const AdPresenter&) = delete;

    // Passed to every ad requested from now on.
    std::string section;
    std::string keywords;

    void addZone(std::shared_ptr<AdZone> zone);
    // Cancels what is under way and starts over with these zones.
    void replaceAllAdZones(std::vector<std::shared_ptr<AdZone>> zones);
    std::vector<std::shared_ptr<AdZone>> adZones() const;

    // Asks the first qualifying zone for an ad (requestAdWithReset(true)).
    void requestAd() { requestAdWithReset(true); }
    // Without reset, the search goes on after the last zone tried.
    void requestAdWithReset(bool reset);
    // Fades the current ad out and gives its room back; with `skip` the
    // zones after it are asked next.
    void removeCurrentAd(bool skip);
    void skipToNextAdZone();
    void delayedRequestAd() { requestAdWithReset(false); }
    // Takes the current ad down at once and asks the next zones.
    void delayedRemoveCurrentAd();

    void willRotateToInterfaceOrientation(platform::Orientation orientation, double duration);
    void didRotateFromInterfaceOrientation(platform::Orientation orientation);

    // The next zone that may give an ad, after the last zone tried; none
    // when no zone is left.
    std::shared_ptr<AdZone> determineNextAdZone();
    std::shared_ptr<AdZone> nextAdZone() const { return zoneAt(nextZoneIndex_); }
    std::shared_ptr<AdZone> currentAdZone() const { return zoneAt(currentZoneIndex_); }
    void finalizeSwitchToNextAdZone(const std::shared_ptr<AdZone>& zone);
    // Reduces (restores) the zone's content view by the ad's height, once.
    void resizeContentViewForAdZone(const AdZone& zone, const QenvoAdView& ad);
    void resetContentViewSizeForAdZone(const AdZone& zone, const QenvoAdView& ad);
    bool shouldRequestAd();
    void resetLastAdRequestTimestamp() { lastRequestTime_.reset(); }

    // Takes every ad down and silences them; the presenter does nothing more.
    void teardown();

    // ---- State, for the page and for tests ----
    std::shared_ptr<QenvoAdView> currentAd() const { return currentAd_; }
    std::shared_ptr<QenvoAdView> nextAd() const { return nextAd_; }
    bool isRequestOutstanding() const { return outstanding_; }
    bool isRequestCancelled() const { return cancelled_; }
    bool isContentViewReduced(const ui::View& view) const;

    // QenvoAdViewDelegate
    void adViewDidReceiveAd(QenvoAdView& adView) override;
    void adViewDidFailToReceiveAd(QenvoAdView& adView, int errorCode) override;

  private:
    struct ResizeState {
        std::weak_ptr<ui::View> view;
        const ui::View* key = nullptr;
        bool reduced = false;
        // What the view gave up, given back exactly, whichever ad goes last.
        double reducedBy = 0;
    };

    AdPresenter() = default;
    std::shared_ptr<AdZone> zoneAt(int index) const;
    void placeNextAd(const std::shared_ptr<QenvoAdView>& ad, const AdZone& zone, ui::View& target);
    ResizeState& resizeState(const std::shared_ptr<ui::View>& view);
    // Fades the ad out and takes it off screen when the fade ends.
    void retireAd(const std::shared_ptr<QenvoAdView>& ad);
    void dropRetired(const QenvoAdView* ad);

    std::vector<std::shared_ptr<AdZone>> adZones_;
    std::vector<ResizeState> contentViewResizeStates_;

    std::shared_ptr<QenvoAdView> currentAd_;
    std::shared_ptr<QenvoAdView> nextAd_;
    // Ads fading out after being replaced.
    std::vector<std::shared_ptr<QenvoAdView>> retiringAds_;
    int currentZoneIndex_ = -1;
    int nextZoneIndex_ = -1;
    int lastZoneTried_ = -1;
    bool paused_ = false;
    bool outstanding_ = false;
    bool cancelled_ = false;
    // The next ad was received and counted but is not on screen yet.
    bool nextAdCounted_ = false;
    bool tornDown_ = false;
    std::optional<double> lastRequestTime_;
    platform::ScopedTimer switchTimer_;
    platform::ScopedTimer retryTimer_;
};

}  // namespace velmo
