#pragma once

// The application's loading screen: thirteen progress frames
// ("menu_load1.png" to "menu_load13.png") and a cancel button that stops a
// refresh download.

#include <functional>
#include <optional>
#include <string>

#include "Classes/LoadingViewController.h"

namespace velmo {

class VelmoLoadingViewController : public LoadingViewController {
  public:
    static constexpr int kFrameCount = 13;

    std::string className() const override { return "VelmoLoadingViewController"; }

    // Shows the frame for the fraction; the progress image is hidden until
    // the first call.
    void updateProgress(float fraction) override;

    // The frame (1 to 13) for a fraction from 0 to 1; none for a negative
    // fraction (a download of unknown length), for which no frame exists.
    static std::optional<int> progressFrameIndex(float fraction);

    bool progressImageHidden() const { return progressImageHidden_; }
    // "menu_load%i.png" of the frame shown, "" before the first frame.
    const std::string& progressImageName() const { return progressImageName_; }

    // The cancel button; it asks the application delegate to cancel the update.
    void cancelButtonPressed();

  private:
    bool progressImageHidden_ = true;
    std::string progressImageName_;
};

}  // namespace velmo
