/*
 * Runs at most one video at a time, held as `current` in shared state under one lock.
 * playVideoWithUrl claims that slot, listens for background and foreground, and presents a player
 * screen built by the factory registered for the current class name, or the platform's player.
 * Each screen's player is watched: a stop saves its position, and a finish while active clears the
 * slot, which releases the helper. A finish after backgrounding is ignored; on return, if the
 * helper is still current and online, playVideo builds a new screen that resumes at the saved
 * position.
 */
#include "media/QXBVideoHelper.h"

#include <map>
#include <mutex>

#include "Classes/Database/ApplicationServices.h"
#include "bridge/QXBUtilities.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"

namespace velmo {

namespace {

// The process-wide state of playback: the current playback, the player
// class by name and the registered classes. One lock guards them all.
struct VideoPlayback {
    std::mutex lock;
    std::shared_ptr<QXBVideoHelper> current;
    std::string className = QXBVideoHelper::kDefaultPlayerClassName;
    // A class name with no entry here falls back to the platform's player when playVideo runs.
    std::map<std::string, QXBVideoHelper::PlayerFactory> classes;
};

std::shared_ptr<VideoPlayback> videoPlayback() {
    return platform::AppContext::current().shared<VideoPlayback>();
}

std::shared_ptr<ui::MoviePlayerViewController> makePlatformPlayer(const std::string& url) {
    return std::make_shared<ui::MoviePlayerViewController>(url);
}

}  // namespace

bool QXBVideoHelper::playVideoWithUrl(const std::string& url) {
    if (url.empty())
        return false;
    std::shared_ptr<QXBVideoHelper> helper;
    {
        auto playback = videoPlayback();
        // Checking and claiming the slot under one lock means two simultaneous calls cannot both
        // start a video.
        std::lock_guard guard(playback->lock);
        if (playback->current)
            return false;
        helper = std::make_shared<QXBVideoHelper>();
        playback->current = helper;
    }
    // Observation starts outside the lock; the slot's reference keeps the helper alive meanwhile.
    helper->observe();
    if (helper->playUrl(url))
        return true;
    // Nothing came on screen: a playback that never showed must not hold
    // back every later video.
    endVideoPlayback();
    return false;
}

void QXBVideoHelper::endVideoPlayback() {
    std::shared_ptr<QXBVideoHelper> ended;
    auto playback = videoPlayback();
    std::lock_guard guard(playback->lock);
    // `ended` is declared before the guard, so the helper it holds is destroyed only after the
    // lock is released.
    ended = std::move(playback->current);
    playback->current.reset();
}

std::shared_ptr<QXBVideoHelper> QXBVideoHelper::currentPlayback() {
    auto playback = videoPlayback();
    std::lock_guard guard(playback->lock);
    return playback->current;
}

// Offline: shows an OK alert and returns false; online: returns true with no dialog.
bool QXBVideoHelper::onlineCheckWithDialog() {
    if (ApplicationServices::internetIsReachable())
        return true;
    ui::showOkAlert("Network Unavailable",
                    "You are currently offline. We are unable to show you this video.");
    return false;
}

void QXBVideoHelper::setVideoPlayerClassName(const std::string& className) {
    auto playback = videoPlayback();
    std::lock_guard guard(playback->lock);
    playback->className = className.empty() ? kDefaultPlayerClassName : className;
}

std::string QXBVideoHelper::videoPlayerClassName() {
    auto playback = videoPlayback();
    std::lock_guard guard(playback->lock);
    return playback->className;
}

void QXBVideoHelper::registerPlayerClass(const std::string& className, PlayerFactory factory) {
    auto playback = videoPlayback();
    std::lock_guard guard(playback->lock);
    // Registering a name again replaces its factory.
    playback->classes[className] = std::move(factory);
}

QXBVideoHelper::QXBVideoHelper() = default;

QXBVideoHelper::~QXBVideoHelper() {
    // Observations end with their registrations; no status-bar style is
    // ever saved on the desktop, so there is none to restore.
}

void QXBVideoHelper::observe() {
    auto& center = platform::current().notifications();
    // Observers capture a weak pointer, so they do not keep the helper alive once the slot lets it
    // go.
    std::weak_ptr<QXBVideoHelper> weak = weak_from_this();
    foregroundObserver_ = platform::ObserverRegistration(
        center, center.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                   [weak](const platform::Notification&) {
                                       if (auto self = weak.lock())
                                           self->willEnterForeground();
                                   }));
    backgroundObserver_ = platform::ObserverRegistration(
        center, center.addObserver(kApplicationDidEnterBackgroundNotification, nullptr,
                                   [weak](const platform::Notification&) {
                                       if (auto self = weak.lock())
                                           self->active_ = false;
                                   }));
}

void QXBVideoHelper::watch(const std::shared_ptr<platform::MoviePlayer>& player) {
    // Only the player of the screen now showing the video counts: the one
    // it replaces may still report its own end.
    auto& center = platform::current().notifications();
    std::weak_ptr<QXBVideoHelper> weak = weak_from_this();
    player_ = player;
    // Filtering on this player's address ignores notifications from a replaced player; reassigning
    // the registrations drops the previous player's.
    stateObserver_ = platform::ObserverRegistration(
        center, center.addObserver(platform::kMoviePlayerPlaybackStateDidChangeNotification,
                                   player.get(), [weak](const platform::Notification&) {
                                       if (auto self = weak.lock())
                                           self->playbackStateChanged();
                                   }));
    finishObserver_ = platform::ObserverRegistration(
        center, center.addObserver(platform::kMoviePlayerPlaybackDidFinishNotification,
                                   player.get(), [weak](const platform::Notification&) {
                                       if (auto self = weak.lock())
                                           self->playbackFinished();
                                   }));
}

bool QXBVideoHelper::playVideo() {
    VELMO_ASSERT_MAIN_THREAD();
    if (videoUrl_.empty())
        return false;
    std::shared_ptr<ui::MoviePlayerViewController> screen;
    {
        PlayerFactory factory;
        auto playback = videoPlayback();
        {
            std::lock_guard guard(playback->lock);
            // The factory is copied out so it runs after the lock is released, at 482.
            auto found = playback->classes.find(playback->className);
            if (found != playback->classes.end()) {
                factory = found->second;
            } else {
                if (playback->className != kDefaultPlayerClassName)
                    platform::log("No video player class " + playback->className +
                                  "; the platform's player plays the video");
                // An unknown name is logged, unless it is already the default, and reset to the
                // default, so it is logged only once.
                playback->className = kDefaultPlayerClassName;
            }
        }
        screen = factory ? factory(videoUrl_) : makePlatformPlayer(videoUrl_);
    }
    if (!screen)
        return false;
    // location_ above -1 means a resume: a stop at 42.5 s reopens at 42.5 s, paused rather than
    // autoplaying.
    if (location_ > -1) {
        screen->moviePlayer().initialPlaybackTime = location_;
        screen->moviePlayer().shouldAutoplay = false;
    }
    // The old screen is read before screen_ is overwritten, so it can still be dismissed.
    auto previous = screen_.lock();
    watch(screen->sharedMoviePlayer());
    screen_ = screen;
    auto present = [screen] {
        if (auto from = QXBUtilities::findDefaultViewController())
            from->presentViewController(screen, false);
    };
    // In this branch, true is returned before the new screen is shown; presentation waits for the
    // dismissal's completion.
    if (previous && previous->presentingViewController()) {
        // The video comes back in a new player: the old one goes first, so
        // that the new one is not presented over it.
        previous->dismissViewController(false, present);
        return true;
    }
    // With nowhere to present from, false is returned; playVideoWithUrl then frees the slot.
    if (!QXBUtilities::findDefaultViewController())
        return false;
    present();
    return true;
}

bool QXBVideoHelper::playUrl(const std::string& url) {
    if (url.empty())
        return false;
    videoUrl_ = url;
    // -1 marks a fresh start, so playVideo neither seeks nor turns off autoplay.
    location_ = -1;
    return playVideo();
}

void QXBVideoHelper::playbackStateChanged() {
    auto player = player_.lock();
    // Only the Stopped state records a position; pauses do not.
    if (player && player->playbackState() == platform::MoviePlaybackState::Stopped)
        location_ = player->currentPlaybackTime();
}

void QXBVideoHelper::playbackFinished() {
    // Ended while the reader is away (the player stopped as the application
    // left): the video comes back on return.
    if (active_ && currentPlayback().get() == this)
        endVideoPlayback();
}

void QXBVideoHelper::willEnterForeground() {
    active_ = true;
    // When offline on return the slot stays held; playback ends only when the helper is ended
    // elsewhere.
    if (currentPlayback().get() == this && ApplicationServices::internetIsReachable())
        playVideo();
}

}  // namespace velmo
