/*
 * Runs one page's ad rotation. requestAdWithReset walks the zones through determineNextAdZone, and
 * placeNextAd puts the chosen zone's ad on the target as nextAd_ with the presenter as its
 * delegate. On a received ad the zone is counted and the ad fades in, after which
 * finalizeSwitchToNextAdZone makes it currentAd_. On a failure the ad is discarded and the search
 * skips to the next zone. lastZoneTried_, nextZoneIndex_, currentZoneIndex_ and the outstanding_,
 * cancelled_ and nextAdCounted_ flags are shared by every step. Main-loop callbacks hold the
 * presenter only weakly and check cancelled_ before acting.
 */
#include "ads/AdPresenter.h"

#include <algorithm>

#include "ads/AdCounter.h"
#include "ads/QenvoAdManager.h"
#include "platform/AdKit.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

// The ad hears nothing more and asks for nothing more; a fade it is in
// keeps going.
void silence(QenvoAdView& ad) {
    ad.delegate.reset();
    ad.kit().cancel();
}

// Only these two codes count a no-ad answer against the zone on screen; any other error just moves
// on to the next zone.
bool isNoAdAnswer(int code) {
    return code == platform::kAdErrorNoAdInResponse || code == platform::kAdErrorServerHasNoAd;
}

}  // namespace

// Always shared-owned, because placeNextAd and every callback rely on shared_from_this and
// weak_from_this.
std::shared_ptr<AdPresenter> AdPresenter::create() {
    return std::shared_ptr<AdPresenter>(new AdPresenter());
}

AdPresenter::~AdPresenter() {
    teardown();
}

// ---- Zones ----

void AdPresenter::addZone(std::shared_ptr<AdZone> zone) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!zone)
        return;
    // The zone's content view gets its resize record now, so a view shared by several zones has
    // one record.
    if (auto view = zone->viewToResize.lock())
        resizeState(view);
    adZones_.push_back(std::move(zone));
}

void AdPresenter::replaceAllAdZones(std::vector<std::shared_ptr<AdZone>> zones) {
    VELMO_ASSERT_MAIN_THREAD();
    // paused_ makes shouldRequestAd refuse while the zones are rebuilt. cancelled_ makes a pending
    // receive or finalize step drop out instead of acting on the old zones.
    paused_ = true;
    cancelled_ = true;
    // An ad still being asked for can never be shown now: take it off the
    // page instead of leaving it there unmanaged.
    if (nextAd_) {
        nextAd_->discard();
        nextAd_.reset();
        nextAdCounted_ = false;
        outstanding_ = false;
    }
    // A pending fade-in timer would otherwise finalize with an index into the old zone list.
    switchTimer_.cancel();
    nextZoneIndex_ = -1;
    lastZoneTried_ = -1;
    adZones_.clear();
    for (auto& zone : zones)
        addZone(std::move(zone));
    paused_ = false;
}

std::vector<std::shared_ptr<AdZone>> AdPresenter::adZones() const {
    return adZones_;
}

std::shared_ptr<AdZone> AdPresenter::zoneAt(int index) const {
    // Any index outside the list, including -1, answers null; -1 is how the indices say no zone.
    if (index < 0 || index >= static_cast<int>(adZones_.size()))
        return nullptr;
    return adZones_[static_cast<std::size_t>(index)];
}

std::shared_ptr<AdZone> AdPresenter::determineNextAdZone() {
    VELMO_ASSERT_MAIN_THREAD();
    auto& manager = QenvoAdManager::instance();
    auto& counter = AdCounter::instance();
    // The search starts right after the last zone tried; -1 starts it at zone 0.
    nextZoneIndex_ = lastZoneTried_ + 1;
    while (nextZoneIndex_ < static_cast<int>(adZones_.size())) {
        const auto& zone = adZones_[static_cast<std::size_t>(nextZoneIndex_)];
        // A limit of 0 never blocks. With a limit of 1 and a count of 1 in the section, the zone
        // is passed over.
        bool limitReached =
            zone->limit > 0 && counter.adCountForZone(zone->zoneName, section) >= zone->limit;
        if (manager.adsAvailableForZone(zone->zoneName, section) && !limitReached)
            return zone;
        // Both indices move together, so on return lastZoneTried_ is nextZoneIndex_ - 1 and the
        // returned zone is not yet marked as tried.
        ++nextZoneIndex_;
        ++lastZoneTried_;
    }
    return nullptr;
}

// ---- Requesting ----

bool AdPresenter::shouldRequestAd() {
    if (paused_ || outstanding_ || tornDown_)
        return false;
    double now = platform::mainLoop().now();
    // An unset timestamp counts as time 0. For example, a request at 10.0 followed by one at 11.5
    // gives 1.5 < 2, so the second is refused.
    if (now - lastRequestTime_.value_or(0) < kRequestSpacing)
        return false;
    // The time is stored before the expanded check, so a refusal for an expanded ad also starts a
    // new 2-second wait.
    lastRequestTime_ = now;
    return !(currentAd_ && currentAd_->isExpandedOrResized());
}

void AdPresenter::requestAdWithReset(bool reset) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!shouldRequestAd())
        return;
    if (reset)
        lastZoneTried_ = -1;
    // Set before searching so nothing else starts a request meanwhile; cleared below if no zone
    // yields an ad.
    outstanding_ = true;
    cancelled_ = false;

    while (auto zone = determineNextAdZone()) {
        auto target = zone->targetView.lock();
        std::shared_ptr<QenvoAdView> ad;
        // A zone whose target view has gone gets no ad and is passed over.
        if (target) {
            ad = QenvoAdManager::instance().adViewForZone(zone->zoneName, section,
                                                          zone->portraitSize, zone->landscapeSize);
        }
        if (ad) {
            placeNextAd(ad, *zone, *target);
            return;
        }
        // Marks the zone as tried so the next search moves past it.
        lastZoneTried_ = nextZoneIndex_;
    }

    outstanding_ = false;
    // When no zone is left, the ad on screen fades out and gives its room back.
    if (currentAdZone() && currentAd_)
        removeCurrentAd(false);
}

void AdPresenter::placeNextAd(const std::shared_ptr<QenvoAdView>& ad, const AdZone& zone,
                              ui::View& target) {
    // The presenter hears the ad's answer; only callbacks from the ad still held in nextAd_ are
    // acted on.
    ad->delegate = std::static_pointer_cast<QenvoAdViewDelegate>(shared_from_this());
    nextAd_ = ad;
    nextAdCounted_ = false;

    // The zone's sizes win over the configured ones.
    AdSize size =
        platform::current().device().isLandscape() ? zone.landscapeSize : zone.portraitSize;
    const ui::Rect& bounds = target.frame();
    ui::Rect frame{0, 0, size.width, size.height};
    // Bottom right on a 768 x 1024 target with a 300 x 250 ad gives x = 468 and y = 774; without
    // these flags the ad stays at 0,0.
    if (zone.autoResizeMask & ui::autoresizing::kFlexibleLeftMargin)
        frame.x = bounds.width - size.width;
    if (zone.autoResizeMask & ui::autoresizing::kFlexibleTopMargin)
        frame.y = bounds.height - size.height;
    ad->view()->setFrame(frame);
    ad->view()->setAutoresizingMask(zone.autoResizeMask);
    if (zone.expandedAutoResizeMask != 0)
        ad->setExpandedContainerAutoresizingMask(zone.expandedAutoResizeMask);
    target.addSubview(ad->view());
    ad->keywords = keywords;
    ad->update();
}

void AdPresenter::skipToNextAdZone() {
    VELMO_ASSERT_MAIN_THREAD();
    // After a failure on zone 1, lastZoneTried_ goes from 0 to 1, so the search resumes at zone 2.
    ++lastZoneTried_;
    requestAdWithReset(false);
}

// ---- Answers ----

void AdPresenter::adViewDidReceiveAd(QenvoAdView& adView) {
    VELMO_ASSERT_MAIN_THREAD();
    // Only the ad being asked for counts; an ad let go of says nothing.
    if (&adView != nextAd_.get())
        return;
    // The ad is neither counted nor shown once the request was cancelled.
    if (cancelled_) {
        outstanding_ = false;
        return;
    }
    auto zone = nextAdZone();
    if (!zone) {
        outstanding_ = false;
        return;
    }
    // Counted on receipt, before it is on screen; nextAdCounted_ lets a rotation give the count
    // back.
    AdCounter::instance().incrementAdCountForZone(zone->zoneName, section);
    nextAdCounted_ = true;

    std::weak_ptr<AdPresenter> weakSelf = weak_from_this();
    // The zone is captured now, so finalizing uses the zone this ad came from.
    auto finalize = [weakSelf, zone] {
        if (auto self = weakSelf.lock())
            self->finalizeSwitchToNextAdZone(zone);
    };
    // With an ad already on screen, the new one fades in over it. Otherwise the switch waits the
    // same time on switchTimer_, which teardown, replacement and rotation can cancel.
    if (currentAdZone() && currentAd_) {
        adView.view()->setAlpha(0);
        adView.view()->animateAlpha(1, kFadeDuration, finalize);
    } else {
        switchTimer_ =
            platform::ScopedTimer(platform::mainLoop().schedule(kFadeDuration, finalize));
    }
}

void AdPresenter::adViewDidFailToReceiveAd(QenvoAdView& adView, int errorCode) {
    VELMO_ASSERT_MAIN_THREAD();
    if (&adView != nextAd_.get())
        return;
    // Cleared before skipping; otherwise shouldRequestAd would refuse the next zone.
    outstanding_ = false;
    // A zone that has no ad counts against the zone on screen, so a limited
    // zone is not asked again and again for the section.
    if (isNoAdAnswer(errorCode)) {
        if (auto current = currentAdZone())
            AdCounter::instance().incrementAdCountForZone(current->zoneName, section);
    }
    // Moved out so nextAd_ is already empty when the next request places another ad.
    auto failed = std::move(nextAd_);
    nextAdCounted_ = false;
    failed->discard();
    resetLastAdRequestTimestamp();
    skipToNextAdZone();
}

void AdPresenter::finalizeSwitchToNextAdZone(const std::shared_ptr<AdZone>& zone) {
    VELMO_ASSERT_MAIN_THREAD();
    // The fade or timer can end after a rotation, replacement or teardown; then nothing switches.
    if (cancelled_ || !nextAd_) {
        outstanding_ = false;
        return;
    }
    auto incoming = nextAd_;
    // Shrinks before the old ad leaves. If the old zone already shrank this view, its record is
    // still reduced and this is a no-op.
    resizeContentViewForAdZone(*zone, *incoming);

    auto oldZone = currentAdZone();
    auto oldAd = currentAd_;
    if (oldZone && oldAd) {
        // Same zone: the old ad goes at once, since the new one sits in its place.
        if (oldZone == zone) {
            oldAd->discard();
        } else {
            // Room is given back only when the zones shrink different views; a shared view stays
            // reduced for the new ad.
            if (oldZone->viewToResize.lock() != zone->viewToResize.lock())
                resetContentViewSizeForAdZone(*oldZone, *oldAd);
            retireAd(oldAd);
        }
    }

    currentAd_ = incoming;
    nextAd_.reset();
    nextAdCounted_ = false;
    // The new ad's zone becomes current, and -1 marks no switch pending.
    currentZoneIndex_ = nextZoneIndex_;
    nextZoneIndex_ = -1;
    outstanding_ = false;
}

// ---- Taking ads down ----

void AdPresenter::retireAd(const std::shared_ptr<QenvoAdView>& ad) {
    // Silenced first so the ad reports nothing more. It is kept in retiringAds_ so teardown can
    // still discard it during its fade.
    silence(*ad);
    retiringAds_.push_back(ad);
    std::weak_ptr<AdPresenter> weakSelf = weak_from_this();
    // The raw pointer is only compared, never dereferenced.
    const QenvoAdView* key = ad.get();
    ad->view()->animateAlpha(0, kFadeDuration, [weakSelf, key] {
        if (auto self = weakSelf.lock())
            self->dropRetired(key);
    });
}

void AdPresenter::dropRetired(const QenvoAdView* ad) {
    auto found = std::find_if(retiringAds_.begin(), retiringAds_.end(),
                              [ad](const auto& each) { return each.get() == ad; });
    // Teardown may already have cleared the list; then there is nothing to drop.
    if (found == retiringAds_.end())
        return;
    auto retired = *found;
    retiringAds_.erase(found);
    retired->discard();
}

void AdPresenter::removeCurrentAd(bool skip) {
    VELMO_ASSERT_MAIN_THREAD();
    resetLastAdRequestTimestamp();
    auto zone = currentAdZone();
    auto ad = currentAd_;
    if (!zone || !ad)
        return;
    // The room comes back when the fade starts, not when it ends.
    resetContentViewSizeForAdZone(*zone, *ad);

    std::weak_ptr<AdPresenter> weakSelf = weak_from_this();
    std::weak_ptr<QenvoAdView> weakAd = ad;
    ad->view()->animateAlpha(0, kFadeDuration, [weakSelf, weakAd, skip] {
        auto self = weakSelf.lock();
        auto faded = weakAd.lock();
        if (!self || !faded)
            return;
        faded->discard();
        // Another ad may have taken its place meanwhile; that one stays.
        if (self->currentAd_ == faded)
            self->currentAd_.reset();
        // A request made during the fade keeps the zone it is asking.
        if (!self->outstanding_)
            self->nextZoneIndex_ = -1;
        // Skip resumes the search after the last zone tried, not at zone 0.
        if (skip)
            self->skipToNextAdZone();
    });
}

void AdPresenter::delayedRemoveCurrentAd() {
    VELMO_ASSERT_MAIN_THREAD();
    // No fade: the ad is discarded at once before the search continues after the last zone tried.
    if (currentAd_) {
        if (auto zone = currentAdZone())
            resetContentViewSizeForAdZone(*zone, *currentAd_);
        currentAd_->discard();
        currentAd_.reset();
    }
    requestAdWithReset(false);
}

// ---- Rotation ----

void AdPresenter::willRotateToInterfaceOrientation(platform::Orientation /*orientation*/,
                                                   double /*duration*/) {
    VELMO_ASSERT_MAIN_THREAD();
    auto zone = currentAdZone();
    // Only zones whose portrait and landscape sizes differ lose their ad; same-sized ads stay
    // through the rotation.
    if (zone && zone->sizeDependsOnOrientation() && currentAd_)
        removeCurrentAd(false);
    // An ad still being fetched or faded in is dropped. Resetting nextAd_ makes its callbacks
    // ignored, cancelled_ stops a pending finalize, and nextZoneIndex_ is kept so didRotate can
    // find the zone.
    if (nextAdZone() && nextAd_ && outstanding_) {
        nextAd_->view()->setHidden(true);
        nextAd_->discard();
        nextAd_.reset();
        switchTimer_.cancel();
        cancelled_ = true;
        outstanding_ = false;
    }
}

void AdPresenter::didRotateFromInterfaceOrientation(platform::Orientation /*orientation*/) {
    VELMO_ASSERT_MAIN_THREAD();
    // nextZoneIndex_ still points at the cancelled zone, so that zone gets its count back.
    if (cancelled_) {
        if (auto zone = nextAdZone()) {
            // Only an ad that was counted gives its count back.
            if (nextAdCounted_)
                AdCounter::instance().decrementAdCountForZone(zone->zoneName, section);
            nextAdCounted_ = false;
            resetLastAdRequestTimestamp();
        }
    }
    auto zone = currentAdZone();
    // Only orientation-dependent zones ask again, one second later. retryTimer_ holds the wait, so
    // teardown can cancel it.
    if (zone && zone->sizeDependsOnOrientation()) {
        std::weak_ptr<AdPresenter> weakSelf = weak_from_this();
        retryTimer_ =
            platform::ScopedTimer(platform::mainLoop().schedule(kRotationRetryDelay, [weakSelf] {
                if (auto self = weakSelf.lock())
                    self->delayedRequestAd();
            }));
    }
}

// ---- Content view ----

AdPresenter::ResizeState& AdPresenter::resizeState(const std::shared_ptr<ui::View>& view) {
    // Records of destroyed views are pruned first, so a new view at a reused address never matches
    // a stale record by its raw-pointer key.
    std::erase_if(contentViewResizeStates_, [](const auto& each) { return each.view.expired(); });
    for (auto& state : contentViewResizeStates_) {
        if (state.key == view.get())
            return state;
    }
    contentViewResizeStates_.push_back({view, view.get(), false});
    return contentViewResizeStates_.back();
}

void AdPresenter::resizeContentViewForAdZone(const AdZone& zone, const QenvoAdView& ad) {
    auto view = zone.viewToResize.lock();
    if (!view)
        return;
    ResizeState& state = resizeState(view);
    // Already reduced: the view never shrinks twice.
    if (state.reduced)
        return;
    ui::Rect frame = view->frame();
    // For example, a 1024-high view with a 50-high ad becomes 974, with reducedBy 50.
    state.reducedBy = ad.view()->frame().height;
    frame.height -= state.reducedBy;
    view->setFrame(frame);
    state.reduced = true;
}

void AdPresenter::resetContentViewSizeForAdZone(const AdZone& zone, const QenvoAdView& /*ad*/) {
    auto view = zone.viewToResize.lock();
    if (!view)
        return;
    ResizeState& state = resizeState(view);
    if (!state.reduced)
        return;
    // The height taken, not the height of the ad going now: two zones that
    // share the view may have ads of different heights.
    ui::Rect frame = view->frame();
    // 974 + 50 gives back 1024 even if the ad leaving now is 90 high.
    frame.height += state.reducedBy;
    view->setFrame(frame);
    state.reduced = false;
    state.reducedBy = 0;
}

bool AdPresenter::isContentViewReduced(const ui::View& view) const {
    for (const auto& state : contentViewResizeStates_) {
        // A view that has gone reports not reduced.
        if (state.key == &view && !state.view.expired())
            return state.reduced;
    }
    return false;
}

// ---- Teardown ----

void AdPresenter::teardown() {
    VELMO_ASSERT_MAIN_THREAD();
    // Teardown runs once; the destructor's call after removeAds does nothing.
    if (tornDown_)
        return;
    tornDown_ = true;
    cancelled_ = true;
    switchTimer_.cancel();
    retryTimer_.cancel();
    // currentZoneIndex_ is unchanged, so the zone is still found after currentAd_ is moved out.
    if (auto ad = std::move(currentAd_)) {
        if (auto zone = currentAdZone()) {
            if (auto target = zone->targetView.lock()) {
                ui::Rect frame = ad->view()->frame();
                // The ad is moved just below the target's bottom edge before it is discarded.
                frame.y = target->frame().height;
                ad->view()->setFrame(frame);
            }
            resetContentViewSizeForAdZone(*zone, *ad);
        }
        ad->discard();
    }
    if (nextAd_) {
        nextAd_->discard();
        nextAd_.reset();
    }
    // Their pending fades still find the presenter, but dropRetired finds an empty list and does
    // nothing.
    for (const auto& ad : retiringAds_)
        ad->discard();
    retiringAds_.clear();
    outstanding_ = false;
}

}  // namespace velmo
