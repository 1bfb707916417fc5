// The application delegate's screens: the loading screen, the hand-over to
// the main screen and the launch ad shown between the two.

#include <memory>

#include "Classes/LoadingViewController.h"
#include "Classes/QXAppAlerts.h"
#include "Classes/QXNavigationController.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "ads/QenvoAdManager.h"
#include "ads/QenvoAdView.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXLogger.h"
#include "sharing/FacebookSession.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

// Forwards the launch ad's callbacks to the delegate while it exists.
class QenvoAppDelegateBase::LaunchAdDelegate : public QenvoAdViewDelegate {
  public:
    // The delegate keeps its owner only weakly, so the delegate object that the owner stores in
    // launchAdDelegate_ does not keep that owner alive.
    explicit LaunchAdDelegate(std::weak_ptr<QenvoAppDelegateBase> owner)
        : owner_(std::move(owner)) {}

    void adViewDidReceiveAd(QenvoAdView& adView) override {
        if (auto owner = forAd(adView))
            owner->launchAdDidReceiveAd();
    }
    void adViewDidFailToReceiveAd(QenvoAdView& adView, int /*errorCode*/) override {
        if (auto owner = forAd(adView))
            owner->launchAdDidFailToReceiveAd();
    }
    void adViewCloseButtonPressed(QenvoAdView& adView) override {
        if (auto owner = forAd(adView))
            owner->launchAdCloseButtonPressed();
    }

  private:
    // Answers of an ad that is no longer the launch ad are dropped.
    std::shared_ptr<QenvoAppDelegateBase> forAd(QenvoAdView& adView) const {
        auto owner = owner_.lock();
        // One delegate object serves every launch ad, so each callback is matched by address
        // against the current loadingAd_. A callback from an ad that startLaunchAd replaced or
        // dropLaunchAd reset fails this check and is ignored.
        if (!owner || owner->loadingAd_.get() != &adView)
            return nullptr;
        return owner;
    }
    std::weak_ptr<QenvoAppDelegateBase> owner_;
};

// ---- Loading screen ----

std::shared_ptr<LoadingViewController> QenvoAppDelegateBase::newLoadingViewController() {
    return std::make_shared<LoadingViewController>();
}

void QenvoAppDelegateBase::putLoadingViewOnScreen() {
    // When no controller comes back, the dismissing flag is still cleared and nothing is
    // presented; showMainScreen then returns at its guard.
    loadingViewController_ = newLoadingViewController();
    loadingScreenDismissing_ = false;
    if (!loadingViewController_)
        return;
    std::shared_ptr<ui::ViewController> presenter = QXUtility::findDefaultViewController();
    if (!presenter) {
        QX_LOG_WARNING("No screen to present the loading screen over");
        return;
    }
    // Presented without animation over whichever controller QXUtility reports as the default; with
    // none, the controller stays held but off screen.
    presenter->presentViewController(loadingViewController_, false);
}

// ---- Main screen ----

void QenvoAppDelegateBase::showMainScreen() {
    // A second request while the loading screen is already on its way out
    // changes nothing: the clean-up runs once per loading screen.
    if (!loadingViewController_ || loadingScreenDismissing_)
        return;
    // Set before the dismissal starts, so a call made during the animation stops at the guard
    // above. Only cleanupAfterShowMainScreen clears it.
    loadingScreenDismissing_ = true;

    platform::current().window().makeKeyAndVisible();
    loadingViewController_->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;

    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    auto cleanup = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->cleanupAfterShowMainScreen();
    };
    // A null presenter means the loading screen is already gone, for example after showLoadingAd
    // dismissed it to show the ad.
    if (loadingViewController_->presentingViewController()) {
        loadingViewController_->dismissViewController(true, cleanup);
    } else {
        // Already off screen (the launch ad took it down): only the clean-up is left.
        platform::mainLoop().post(cleanup);
    }
}

void QenvoAppDelegateBase::cleanupAfterShowMainScreen() {
    // The clean-up can be reached from both the dismissal completion and the ad's close button;
    // the null check makes any later call do nothing.
    if (!loadingViewController_)
        return;
    loadingViewController_.reset();
    loadingScreenDismissing_ = false;
    showAppLaunchAd_ = false;
    showMainScreen_ = false;

    // Only an ordinary application alert is shown here; other alert types are left alone.
    if (QXAppAlerts::sharedInstance().alertType() == QXAppAlerts::kOrdinary) {
        QXAppAlerts::sharedInstance().showAppAlert();
    }
    PushNotificationsHelper::setNotificationsSuspended(false);
    auto& facebook = FacebookSession::activeSession();
    if (!facebook.isOpen()) {
        // Posted to the main loop, so the silent login runs after this clean-up has returned.
        platform::mainLoop().post([] { FacebookSession::activeSession().openStoredLoginSilently(); });
    }
}

// ---- Launch ad ----

void QenvoAppDelegateBase::configureLaunchAd() {
    if (!QenvoAdManager::instance().adsAvailable())
        return;
    startLaunchAd(QenvoAdManager::instance().adInterstitialForZone("loading", ""));
}

void QenvoAppDelegateBase::startLaunchAd(std::shared_ptr<QenvoAdView> ad) {
    // Any earlier ad is closed and cancelled before it is replaced, so only one launch ad is ever
    // pending.
    dropLaunchAd();
    loadingAd_ = std::move(ad);
    if (!loadingAd_)
        return;
    if (!launchAdDelegate_)
        launchAdDelegate_ = std::make_shared<LaunchAdDelegate>(weak_from_this());
    loadingAd_->delegate = launchAdDelegate_;
    loadingAd_->requestTimeout = 5;
    // The first flag marks an ad as pending. The ready flag stays false until launchAdDidReceiveAd
    // sets it.
    showAppLaunchAd_ = true;
    readyToPresentAppLaunchAd_ = false;
    loadingAd_->update();
}

void QenvoAppDelegateBase::dropLaunchAd() {
    if (!loadingAd_)
        return;
    loadingAd_->closeInterstitial();
    loadingAd_->delegate.reset();
    // Nothing the ad started (request, time-out) may come back after this.
    loadingAd_->cancel();
    loadingAd_.reset();
}

void QenvoAppDelegateBase::launchAdDidReceiveAd() {
    VELMO_ASSERT_MAIN_THREAD();
    readyToPresentAppLaunchAd_ = true;
    // When the main screen has already been asked for (refreshDatabaseCompletedWithError sets
    // showMainScreen_), the ad is shown at once. Otherwise it waits and only the ready flag
    // records its arrival.
    if (showMainScreen_)
        showLoadingAd();
}

void QenvoAppDelegateBase::launchAdDidFailToReceiveAd() {
    VELMO_ASSERT_MAIN_THREAD();
    loadingAdBlackViewShown_ = false;
    dropLaunchAd();
    showAppLaunchAd_ = false;
    readyToPresentAppLaunchAd_ = false;
    // After a failure the main screen is shown only if it was requested and the loading screen is
    // still held.
    if (showMainScreen_ && loadingViewController_)
        showMainScreen();
}

void QenvoAppDelegateBase::launchAdCloseButtonPressed() {
    VELMO_ASSERT_MAIN_THREAD();
    loadingAdBlackViewShown_ = false;
    dropLaunchAd();
    showAppLaunchAd_ = false;
    readyToPresentAppLaunchAd_ = false;
    // The ad took the place of the loading screen, which showLoadingAd dismissed, so closing it
    // needs only the clean-up.
    cleanupAfterShowMainScreen();
}

void QenvoAppDelegateBase::showLoadingAd() {
    if (!loadingViewController_ || !loadingAd_)
        return;
    platform::current().window().makeKeyAndVisible();
    loadingViewController_->modalTransitionStyle = ui::ModalTransitionStyle::CrossDissolve;
    loadingAdBlackViewShown_ = true;

    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    auto present = [weakSelf] {
        // The interstitial appears one loop turn after the dismissal finishes. loadingAd_ is
        // checked again because a failure or a close may have dropped it in between.
        platform::mainLoop().post([weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !self->loadingAd_)
                return;
            self->loadingAd_->showInterstitial();
            self->loadingAd_->showCloseButtonAfterDelay(0);
            self->readyToPresentAppLaunchAd_ = false;
        });
    };
    if (loadingViewController_->presentingViewController()) {
        // Dismissed without animation, so the ad appears directly over the main screen.
        loadingViewController_->dismissViewController(false, present);
    } else {
        present();
    }
}

}  // namespace velmo
