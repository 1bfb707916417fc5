/*
 * Gives the movie player's base behaviour as a small state machine. prepareToPlay, play, pause and
 * stop only change the reported state. reportPlaybackState and reportFinished are the only places
 * that post the player's notifications. finished_ blocks play, pause and preparing for good, and
 * prepared_ makes prepareToPlay act once. The name functions map each enumerator to text and fall
 * back to one default name for a number outside the enumeration. AudioSession keeps a new category
 * unless a failure text is set.
 */
#include "platform/MoviePlayer.h"

#include <utility>

#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo::platform {

const char* moviePlaybackStateName(MoviePlaybackState state) {
    switch (state) {
        case MoviePlaybackState::Stopped:
            return "stopped";
        case MoviePlaybackState::Playing:
            return "playing";
        case MoviePlaybackState::Paused:
            return "paused";
        case MoviePlaybackState::Interrupted:
            return "interrupted";
    }
    // Reached only by a number cast to the enumeration outside its members; such a value reads as
    // stopped.
    return "stopped";
}

const char* movieFinishReasonName(MovieFinishReason reason) {
    switch (reason) {
        case MovieFinishReason::PlaybackEnded:
            return "ended";
        case MovieFinishReason::PlaybackError:
            return "error";
        case MovieFinishReason::UserExited:
            return "exited";
    }
    return "ended";
}

MoviePlayer::MoviePlayer(std::string contentURL) : contentURL_(std::move(contentURL)) {}

MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::prepareToPlay() {
    VELMO_ASSERT_MAIN_THREAD();
    // A second call, or a call after the finish, does nothing, so the initial time is applied at
    // most once.
    if (prepared_ || finished_)
        return;
    prepared_ = true;
    // The default -1, and 0 too, leave time_ as it is.
    if (initialPlaybackTime > 0)
        time_ = initialPlaybackTime;
    // play() is virtual, so a backend's override is what runs here.
    if (shouldAutoplay)
        play();
    else
        reportPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayer::play() {
    if (!finished_)
        reportPlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayer::pause() {
    if (!finished_)
        reportPlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayer::stop(MovieFinishReason reason) {
    // Stopped is posted before the finish. On a player that has already finished, Stopped is still
    // posted if the state was another, but no second finish follows.
    reportPlaybackState(MoviePlaybackState::Stopped);
    reportFinished(reason);
}

void MoviePlayer::reportPlaybackState(MoviePlaybackState state) {
    VELMO_ASSERT_MAIN_THREAD();
    if (state == state_)
        return;
    state_ = state;
    // With no platform installed the state still changes, but nothing is posted.
    if (Platform::isInstalled())
        Platform::current().notifications().post(kMoviePlayerPlaybackStateDidChangeNotification,
                                                 this);
}

void MoviePlayer::reportFinished(MovieFinishReason reason) {
    VELMO_ASSERT_MAIN_THREAD();
    if (finished_)
        return;
    finished_ = true;
    if (Platform::isInstalled()) {
        Dictionary info;
        // The reason goes in as its int number (UserExited as 2, for instance) under the reason
        // key.
        info.set(kMoviePlayerPlaybackDidFinishReasonKey, Value(static_cast<int>(reason)));
        Platform::current().notifications().post(kMoviePlayerPlaybackDidFinishNotification, this,
                                                 Value(std::move(info)));
    }
}

const char* audioSessionCategoryName(AudioSessionCategory category) {
    switch (category) {
        case AudioSessionCategory::Ambient:
            return "AVAudioSessionCategoryAmbient";
        case AudioSessionCategory::SoloAmbient:
            return "AVAudioSessionCategorySoloAmbient";
        case AudioSessionCategory::Playback:
            return "AVAudioSessionCategoryPlayback";
    }
    return "AVAudioSessionCategorySoloAmbient";
}

bool AudioSession::setCategory(AudioSessionCategory category, std::string& error) {
    // A non-empty failure text refuses every change and leaves the category as it was.
    if (!failure_.empty()) {
        error = failure_;
        return false;
    }
    category_ = category;
    return true;
}

}  // namespace velmo::platform
