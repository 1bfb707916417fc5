/*
 * Keeps one banner ad centred in a list cell by moving each ad view through three slots:
 * pendingAd_ while its request runs, arrivingAd_ while it fades in, and banner_ once it is shown.
 * The ad callbacks pass a pending ad to showBanner, or on failure to the offline image. A fade's
 * completion promotes the arriving ad and drops the image and the old banner. The cell must live
 * in a shared_ptr made by create, since it hands shared_from_this and weak_from_this out.
 */
#include "ads/StandardBannerAdTableViewCell.h"

#include <cmath>

#include "ads/QenvoAdManager.h"
#include "platform/Platform.h"

namespace velmo {

std::shared_ptr<StandardBannerAdTableViewCell> StandardBannerAdTableViewCell::create(
    ui::Rect bounds) {
    return std::shared_ptr<StandardBannerAdTableViewCell>(
        new StandardBannerAdTableViewCell(bounds));
}

StandardBannerAdTableViewCell::StandardBannerAdTableViewCell(ui::Rect bounds)
    : contentView_(std::make_shared<ui::View>(bounds)) {
    contentView_->name = "ad-cell";
}

StandardBannerAdTableViewCell::~StandardBannerAdTableViewCell() {
    teardown();
}

void StandardBannerAdTableViewCell::teardown() {
    // Each slot is discarded before it is reset, so none of the ad views made here keeps running
    // after the cell goes.
    for (auto* slot : {&pendingAd_, &arrivingAd_, &banner_}) {
        if (*slot) {
            (*slot)->discard();
            slot->reset();
        }
    }
    if (offlineImageView_)
        offlineImageView_->cancelAnimations();
}

void StandardBannerAdTableViewCell::requestAnAdForAreaName(const std::string& section,
                                                           const std::string& keywords) {
    double now = platform::mainLoop().now();
    // Throttle example: with the last request at 10.0 and now at 11.5, the gap of 1.5 is under
    // kRequestSpacing (2), so nothing is asked. The time is stamped only after both checks pass.
    if (lastRequestTime_ && now - *lastRequestTime_ < kRequestSpacing)
        return;
    if (pendingAd_)
        return;
    lastRequestTime_ = now;
    auto ad = QenvoAdManager::instance().adViewForZone("list", section, kBannerSize);
    // A null ad view ends the call, but the time is already stamped, so the next try still waits
    // the full spacing.
    if (!ad)
        return;
    ad->delegate = std::static_pointer_cast<QenvoAdViewDelegate>(shared_from_this());
    // The view starts hidden and fully transparent, so animateFadeIn later runs a real fade and
    // its completion.
    ad->view()->setHidden(true);
    ad->view()->setAlpha(0);
    ad->adAreaName = section;
    ad->keywords = keywords;
    pendingAd_ = ad;
    ad->update();
}

void StandardBannerAdTableViewCell::adViewDidReceiveAd(QenvoAdView& adView) {
    // Callbacks from any ad view other than the pending one are ignored. Moving out of pendingAd_
    // lets the next request start.
    if (&adView != pendingAd_.get())
        return;
    auto ad = std::move(pendingAd_);
    showBanner(ad);
}

void StandardBannerAdTableViewCell::showBanner(const std::shared_ptr<QenvoAdView>& ad) {
    // A banner still fading in when a newer one arrives is passed over.
    if (arrivingAd_)
        arrivingAd_->discard();
    arrivingAd_ = ad;
    centerViewInCell(*ad->view());
    contentView_->addSubview(ad->view());

    std::weak_ptr<StandardBannerAdTableViewCell> weakSelf = weak_from_this();
    std::weak_ptr<QenvoAdView> weakAd = ad;
    // The completion holds only weak pointers and acts only while this ad is still the arriving
    // one, so it changes nothing if the cell was destroyed or the ad was passed over meanwhile.
    animateFadeIn(*ad->view(), [weakSelf, weakAd] {
        auto self = weakSelf.lock();
        auto shown = weakAd.lock();
        if (!self || !shown || self->arrivingAd_ != shown)
            return;
        if (self->offlineImageView_) {
            self->offlineImageView_->cancelAnimations();
            self->offlineImageView_->removeFromSuperview();
            self->offlineImageView_.reset();
        }
        if (self->banner_)
            self->banner_->discard();
        self->banner_ = std::move(self->arrivingAd_);
    });
}

void StandardBannerAdTableViewCell::adViewDidFailToReceiveAd(QenvoAdView& adView,
                                                             int /*errorCode*/) {
    if (&adView != pendingAd_.get())
        return;
    auto failed = std::move(pendingAd_);

    // The offline image stands in only until the first banner.
    std::optional<ui::Image> image;
    // On the first failure, with nothing shown yet, the image view is made once. A later failure
    // only calls animateFadeIn again, which does not animate a view that is already opaque.
    if (!banner_ && !arrivingAd_)
        image = failed->defaultImage();
    if (image) {
        if (!offlineImageView_) {
            offlineImageView_ = std::make_shared<ui::View>(failed->view()->frame());
            offlineImageView_->name = "offline-image";
            offlineImageView_->setImage(image);
            offlineImageView_->setHidden(true);
            offlineImageView_->setAlpha(0);
            centerViewInCell(*offlineImageView_);
            contentView_->addSubview(offlineImageView_);
        }
        animateFadeIn(*offlineImageView_, {});
    }
    failed->discard();
}

void StandardBannerAdTableViewCell::centerViewInCell(ui::View& view) const {
    const ui::Rect& cell = contentView_->frame();
    ui::Rect frame = view.frame();
    // std::trunc drops the fraction: a 320 × 60 cell and a 301 × 50 view give x 9 (from 9.5) and y
    // 5.
    frame.x = std::trunc((cell.width - frame.width) / 2);
    frame.y = std::trunc((cell.height - frame.height) / 2);
    view.setFrame(frame);
}

void StandardBannerAdTableViewCell::animateFadeIn(ui::View& view,
                                                  std::function<void()> completion) {
    view.setHidden(false);
    // An already visible view is not animated, and its completion runs at once, synchronously.
    if (view.alpha() == 0) {
        view.animateAlpha(1, kFadeDuration, std::move(completion));
    } else if (completion) {
        completion();
    }
}

void StandardBannerAdTableViewCell::layoutSubviews() {
    if (banner_)
        centerViewInCell(*banner_->view());
}

}  // namespace velmo
