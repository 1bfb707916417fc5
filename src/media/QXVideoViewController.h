#pragma once

// The application's player screen. Besides playing, it switches the audio
// session to playback while the video plays and back to ambient sound when
// it goes, tells the reader when the video cannot be played ("Cannot Play
// Video"), and holds breaking-news alerts back for as long as it exists.
// Main run loop only.

#include <string>

#include "platform/MoviePlayer.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/MoviePlayerViewController.h"

namespace velmo {

class QXVideoViewController : public ui::MoviePlayerViewController {
  public:
    static constexpr const char* kClassName = "QXVideoViewController";

    explicit QXVideoViewController(const std::string& contentURL);
    ~QXVideoViewController() override;

    std::string className() const override { return kClassName; }
    // Every orientation: portrait, upside down and both landscapes.
    bool supportsOrientation(platform::Orientation) const { return true; }

    void viewWillDisappear(bool animated) override;

    // The category this screen last set.
    platform::AudioSessionCategory audioSessionCategory() const { return audioSessionCategory_; }

    // Makes the class known to the video helper under kClassName.
    static void registerPlayerClass();

  private:
    void videoPlaybackFinished(const platform::Notification& notification);
    void videoPlaybackStateChanged();
    // Sets the category unless it is already set; a refusal is logged.
    void switchAudioSession(platform::AudioSessionCategory category, const char* operation);

    platform::AudioSessionCategory audioSessionCategory_ =
        platform::AudioSessionCategory::SoloAmbient;
    platform::ObserverRegistration finished_;
    platform::ObserverRegistration stateChanged_;
};

}  // namespace velmo
