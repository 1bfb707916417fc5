// The application delegate's review prompt: once the application has been
// installed for "Timespan" seconds, ask once (after "Delay" seconds) to rate
// it, and open the review page through the store connector.

#include <memory>

#include "Classes/QenvoAppDelegateBase.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

namespace {
// The first-run time stamp once the prompt has been answered.
constexpr double kReviewAnswered = -1;
constexpr int kRateItButton = 1;
}  // namespace

void QenvoAppDelegateBase::dropReviewPromptTimer() {
    if (reviewPromptTimer_)
        reviewPromptTimer_->cancel();
    reviewPromptTimer_.reset();
}

void QenvoAppDelegateBase::checkForReviewPrompt() {
    auto review = QXConfigManager::dictionaryForKey(config::kReview);
    if (!review)
        return;
    auto& preferences = platform::current().preferences();
    double firstRun = preferences.doubleForKey(prefs::kFirstRunTimestamp);
    if (firstRun == kReviewAnswered)
        return;
    double now = platform::mainLoop().now();
    if (now - firstRun <= review->get("Timespan").doubleValue())
        return;

    double delay = review->get("Delay").doubleValue();
    if (delay <= 0) {
        reviewPromptTimerFired();
        return;
    }
    // One pending prompt at a time: a later check starts the wait afresh.
    dropReviewPromptTimer();
    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    reviewPromptTimer_ = platform::mainLoop().schedule(delay, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->reviewPromptTimerFired();
    });
}

void QenvoAppDelegateBase::reviewPromptTimerFired() {
    VELMO_ASSERT_MAIN_THREAD();
    dropReviewPromptTimer();
    // A prompt still on screen is not asked for twice.
    if (reviewPromptAlert_ && reviewPromptAlert_->isVisible())
        return;
    auto review = QXConfigManager::dictionaryForKey(config::kReview);
    if (!review)
        return;
    reviewPromptAlert_ = std::make_shared<ui::Alert>(
        review->get("MessageTitle").stringOr(""), review->get("MessageBody").stringOr(""),
        std::vector<std::string>{"No Thanks", "Rate It!"});
    reviewPromptAlert_->cancelButtonIndex = 0;
    std::weak_ptr<QenvoAppDelegateBase> weakSelf = weak_from_this();
    reviewPromptAlert_->onDismiss = [weakSelf](int buttonIndex) {
        if (auto self = weakSelf.lock())
            self->reviewPromptDismissed(buttonIndex);
    };
    reviewPromptAlert_->show();
}

void QenvoAppDelegateBase::reviewPromptDismissed(int buttonIndex) {
    // Answered either way: the prompt never comes again.
    platform::current().preferences().setObject(prefs::kFirstRunTimestamp, Value(kReviewAnswered));
    if (buttonIndex != kRateItButton)
        return;
    auto review = QXConfigManager::dictionaryForKey(config::kReview);
    if (!iTunesConnector_)
        iTunesConnector_ = iTunesConnector::connector();
    iTunesConnector_->delegate = weak_from_this();
    iTunesConnector_->openURL(review ? review->get("AppStoreReviewsUrl").stringOr("") : "");
}

void QenvoAppDelegateBase::iTunesConnectorDidFailWithError(
    iTunesConnector& /*connector*/, const std::optional<platform::HttpError>& /*error*/) {
    ui::showOkAlert("", "Unable to connect to the iTunes App Store.\nPlease try again later.");
}

}  // namespace velmo
