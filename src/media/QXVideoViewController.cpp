/*
 * Implements the application's player screen. The constructor subscribes to the shared movie
 * player's finish and state notifications and holds pushes back; the destructor ends both
 * subscriptions, then releases the hold. Playing moves the audio session to playback and
 * disappearing moves it to ambient, both through switchAudioSession. A finish reported as a
 * playback error raises an alert.
 */
#include "media/QXVideoViewController.h"

#include "Classes/Database/ApplicationServices.h"
#include "media/QXBVideoHelper.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"

namespace velmo {

namespace {

// Without the shared application services the hold is not set or released.
void suspendPushes(bool suspended) {
    if (auto application = ApplicationServices::shared())
        application->setNotificationsSuspended(suspended);
}

}  // namespace

QXVideoViewController::QXVideoViewController(const std::string& contentURL)
    : ui::MoviePlayerViewController(contentURL) {
    auto& center = platform::current().notifications();
    // The observers are filtered by this player's address, so other players' notifications do not
    // arrive here.
    const void* player = sharedMoviePlayer().get();
    finished_ = platform::ObserverRegistration(
        center,
        center.addObserver(platform::kMoviePlayerPlaybackDidFinishNotification, player,
                           [this](const platform::Notification& n) { videoPlaybackFinished(n); }));
    stateChanged_ = platform::ObserverRegistration(
        center,
        center.addObserver(platform::kMoviePlayerPlaybackStateDidChangeNotification, player,
                           [this](const platform::Notification&) { videoPlaybackStateChanged(); }));
    suspendPushes(true);
}

QXVideoViewController::~QXVideoViewController() {
    // The callbacks capture this, so the registrations are reset before anything else is torn
    // down.
    finished_.reset();
    stateChanged_.reset();
    suspendPushes(false);
}

void QXVideoViewController::registerPlayerClass() {
    QXBVideoHelper::registerPlayerClass(kClassName, [](const std::string& url) {
        return std::make_shared<QXVideoViewController>(url);
    });
}

void QXVideoViewController::videoPlaybackFinished(const platform::Notification& notification) {
    VELMO_ASSERT_MAIN_THREAD();
    // Only a numeric playback-error reason shows the alert; any other reason, or none, is silent.
    Value reason = notification.userInfo[platform::kMoviePlayerPlaybackDidFinishReasonKey];
    if (reason.isNumber() &&
        reason.intValue() == static_cast<int>(platform::MovieFinishReason::PlaybackError)) {
        ui::showOkAlert("Cannot Play Video",
                        "An error occurred playing video. Please try again later.");
    }
}

void QXVideoViewController::videoPlaybackStateChanged() {
    if (moviePlayer().playbackState() == platform::MoviePlaybackState::Playing)
        switchAudioSession(platform::AudioSessionCategory::Playback,
                           "QXVideoViewController::videoPlaybackStateChanged");
}

void QXVideoViewController::viewWillDisappear(bool animated) {
    ui::MoviePlayerViewController::viewWillDisappear(animated);
    // Runs after the base class's handling, whatever state playback is in.
    switchAudioSession(platform::AudioSessionCategory::Ambient,
                       "QXVideoViewController::viewWillDisappear");
}

void QXVideoViewController::switchAudioSession(platform::AudioSessionCategory category,
                                               const char* operation) {
    auto& session = platform::current().audioSession();
    // An unchanged category skips the platform call and leaves the field as it was.
    if (session.category() == category)
        return;
    std::string error;
    if (!session.setCategory(category, error)) {
        platform::log(std::string(operation) + ": Failed setting AVAudioSession's category to " +
                      platform::audioSessionCategoryName(category) + ". Error: " + error);
        return;
    }
    // Only an accepted change is recorded; after a refusal the field keeps the previous category.
    audioSessionCategory_ = category;
}

}  // namespace velmo
