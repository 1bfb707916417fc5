#pragma once

// Plays videos full screen, one at a time: a request while a playback is
// current is ignored until that playback ends. The helper remembers where
// the player stopped and, when the reader comes back to the application
// with the network up, shows the video again paused at that point.
//
// The player screen is the class named by videoPlayerClassName() among the
// registered player classes ("MPMoviePlayerViewController", the platform's,
// and "QXVideoViewController", the application's, which the start sets).
// Main run loop only, but for the start of a playback, which is serialised.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/NotificationCenter.h"
#include "platform/ui/MoviePlayerViewController.h"

namespace velmo {

class QXBVideoHelper : public std::enable_shared_from_this<QXBVideoHelper> {
  public:
    static constexpr const char* kDefaultPlayerClassName = "MPMoviePlayerViewController";
    using PlayerFactory =
        std::function<std::shared_ptr<ui::MoviePlayerViewController>(const std::string& url)>;

    // True when a new playback started; false for an empty address or while
    // another playback is current.
    static bool playVideoWithUrl(const std::string& url);
    // Forgets the current playback.
    static void endVideoPlayback();
    // The current playback, none when no video is being played.
    static std::shared_ptr<QXBVideoHelper> currentPlayback();
    // Whether the internet is reachable; when not, says so in an alert.
    static bool onlineCheckWithDialog();

    static void setVideoPlayerClassName(const std::string& className);
    static std::string videoPlayerClassName();
    // Makes a player class known by name; the last registration wins.
    static void registerPlayerClass(const std::string& className, PlayerFactory factory);

    QXBVideoHelper();
    ~QXBVideoHelper();

    // Shows the stored video again, from the stored position.
    bool playVideo();
    // Plays this address from its beginning.
    bool playUrl(const std::string& url);

    const std::string& videoUrl() const { return videoUrl_; }
    // Seconds reached when the player last stopped; -1: the beginning.
    double location() const { return location_; }
    // The style to restore when the playback ends; -1: none saved. The
    // desktop has no status bar, so nothing saves one.
    int statusBarStyle() const { return statusBarStyle_; }
    // The screen now showing the video, if any.
    std::shared_ptr<ui::MoviePlayerViewController> playerScreen() const { return screen_.lock(); }

  private:
    void observe();
    void watch(const std::shared_ptr<platform::MoviePlayer>& player);
    void playbackStateChanged();
    void playbackFinished();
    void willEnterForeground();

    std::string videoUrl_;
    double location_ = -1;
    int statusBarStyle_ = -1;
    bool active_ = true;
    std::weak_ptr<ui::MoviePlayerViewController> screen_;
    std::weak_ptr<platform::MoviePlayer> player_;
    platform::ObserverRegistration stateObserver_;
    platform::ObserverRegistration finishObserver_;
    platform::ObserverRegistration foregroundObserver_;
    platform::ObserverRegistration backgroundObserver_;
};

}  // namespace velmo
