/*
 * Puts a backend-made movie player on a screen of its own. Two notification observers, kept as
 * registrations for the screen's lifetime, dismiss the screen when playback finishes and redraw it
 * when the playback state changes. Appearing prepares playback. Disappearing while no longer
 * presented stops unfinished playback. The Done and Play/Pause buttons drive the player from the
 * main loop.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo::ui {

MoviePlayerViewController::MoviePlayerViewController(const std::string& contentURL)
    : player_(platform::current().makeMoviePlayer(contentURL)) {
    auto& center = platform::current().notifications();
    // The end of playback dismisses the screen only while something presents it.
    finished_ = platform::ObserverRegistration(
        center, center.addObserver(platform::kMoviePlayerPlaybackDidFinishNotification,
                                   player_.get(), [this](const platform::Notification&) {
                                       // The platform's player closes itself at the end.
                                       if (presentingViewController())
                                           dismissViewController(true);
                                   }));
    // A redraw lets buttons() switch between Play and Pause.
    stateChanged_ = platform::ObserverRegistration(
        center,
        center.addObserver(platform::kMoviePlayerPlaybackStateDidChangeNotification, player_.get(),
                           [this](const platform::Notification&) { setNeedsDisplay(); }));
}

MoviePlayerViewController::~MoviePlayerViewController() = default;

void MoviePlayerViewController::viewDidAppear(bool /*animated*/) {
    VELMO_ASSERT_MAIN_THREAD();
    // Preparation runs on every appearance, not only the first.
    player_->prepareToPlay();
}

void MoviePlayerViewController::viewDidDisappear(bool /*animated*/) {
    // Off screen for good (the player covers everything, nothing is pushed
    // over it): the sound must not go on.
    if (!presentingViewController() && !player_->hasFinished())
        player_->stop(platform::MovieFinishReason::UserExited);
}

std::vector<ButtonInfo> MoviePlayerViewController::buttons() const {
    bool playing = player_->playbackState() == platform::MoviePlaybackState::Playing;
    // The second button's name follows the state, and it is disabled once playback has finished;
    // Done stays enabled throughout.
    return {{"Done", true}, {playing ? "Pause" : "Play", !player_->hasFinished()}};
}

bool MoviePlayerViewController::pressButton(const std::string& name) {
    VELMO_ASSERT_MAIN_THREAD();
    if (name == "Done") {
        // Unfinished playback is stopped as the reader's exit. Only an already finished player
        // leads to a direct dismissal here.
        if (!player_->hasFinished())
            player_->stop(platform::MovieFinishReason::UserExited);
        else if (presentingViewController())
            dismissViewController(true);
        return true;
    }
    // Once playback has finished, Play and Pause are refused.
    if (player_->hasFinished())
        return false;
    if (name == "Play") {
        player_->play();
        return true;
    }
    if (name == "Pause") {
        player_->pause();
        return true;
    }
    return false;
}

}  // namespace velmo::ui
