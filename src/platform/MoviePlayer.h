#pragma once

// The platform's movie player: plays one address, reports its playback
// state, its time and why it finished. A backend makes players
// (Platform::makeMoviePlayer); the desktop plays through a GStreamer
// pipeline, the headless player only reports what the test or the runner sets.
//
// A player posts on the notification centre, with itself as the object:
//   kMoviePlayerPlaybackStateDidChangeNotification  on every state change;
//   kMoviePlayerPlaybackDidFinishNotification       once playback ends, with
//       the reason (a MovieFinishReason number) under
//       kMoviePlayerPlaybackDidFinishReasonKey.
// Main run loop only.
//
// The audio session is where the application says what its sound is for
// (playback goes on when the device is muted; ambient sound mixes in).

#include <string>

namespace velmo::platform {

inline constexpr const char* kMoviePlayerPlaybackStateDidChangeNotification =
    "MPMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

enum class MoviePlaybackState : int {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Interrupted = 3,
};

enum class MovieFinishReason : int {
    PlaybackEnded = 0,
    PlaybackError = 1,
    UserExited = 2,
};

const char* moviePlaybackStateName(MoviePlaybackState state);
const char* movieFinishReasonName(MovieFinishReason reason);

class MoviePlayer {
  public:
    explicit MoviePlayer(std::string contentURL);
    virtual ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const std::string& contentURL() const { return contentURL_; }

    // Where play() starts (seconds; below 0: the beginning), and whether the
    // player starts playing as soon as it can. Set before prepareToPlay().
    double initialPlaybackTime = -1;
    bool shouldAutoplay = true;

    // Starts loading; plays at once when shouldAutoplay, else stays paused
    // at the initial time.
    virtual void prepareToPlay();
    virtual void play();
    virtual void pause();
    // Stops playback for good: the player reports Stopped, then finishes
    // with the reason.
    virtual void stop(MovieFinishReason reason = MovieFinishReason::UserExited);

    MoviePlaybackState playbackState() const { return state_; }
    virtual double currentPlaybackTime() const { return time_; }
    bool isPrepared() const { return prepared_; }
    bool hasFinished() const { return finished_; }

    // What the backend (or, headless, the test and the runner) reports. A
    // state equal to the current one posts nothing; a second finish is
    // ignored.
    void reportPlaybackState(MoviePlaybackState state);
    void reportPlaybackTime(double seconds) { time_ = seconds; }
    void reportFinished(MovieFinishReason reason);

  private:
    std::string contentURL_;
    MoviePlaybackState state_ = MoviePlaybackState::Stopped;
    double time_ = 0;
    bool prepared_ = false;
    bool finished_ = false;
};

enum class AudioSessionCategory { Ambient, SoloAmbient, Playback };

const char* audioSessionCategoryName(AudioSessionCategory category);

class AudioSession {
  public:
    AudioSessionCategory category() const { return category_; }
    // False, with the reason in error, when the backend refuses it.
    bool setCategory(AudioSessionCategory category, std::string& error);

    // For the headless backend and tests: the next changes fail with this
    // text (empty: they succeed again).
    void setFailure(std::string error) { failure_ = std::move(error); }

  private:
    AudioSessionCategory category_ = AudioSessionCategory::SoloAmbient;
    std::string failure_;
};

}  // namespace velmo::platform
