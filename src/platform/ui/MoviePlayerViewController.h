#pragma once

// The platform's full-screen movie player screen: it owns a movie player for
// one address (made by the backend), starts it once the screen is up, and
// closes itself when playback finishes. Its "Done" button ends playback with
// the reader's exit. Applications derive from it for their own player
// screen. Main run loop only.

#include <memory>
#include <string>
#include <vector>

#include "platform/MoviePlayer.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::ui {

class MoviePlayerViewController : public ViewController, public ButtonContent {
  public:
    explicit MoviePlayerViewController(const std::string& contentURL);
    ~MoviePlayerViewController() override;

    std::string className() const override { return "MPMoviePlayerViewController"; }

    platform::MoviePlayer& moviePlayer() { return *player_; }
    std::shared_ptr<platform::MoviePlayer> sharedMoviePlayer() const { return player_; }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // "Done", and "Play" or "Pause" after the state.
    std::vector<ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    std::shared_ptr<platform::MoviePlayer> player_;
    platform::ObserverRegistration finished_;
    platform::ObserverRegistration stateChanged_;
};

}  // namespace velmo::ui
