#pragma once

// The application's loading screen: thirteen progress frames
// ("menu_load1.png" to "menu_load13.png"), a spinner until the first frame,
// and a cancel button ("cancel") that stops a refresh download.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/LoadingViewController.h"
#include "platform/ui/ButtonContent.h"

namespace velmo {

class VelmoLoadingViewController : public LoadingViewController, public ui::ButtonContent {
  public:
    static constexpr int kFrameCount = 13;

    std::string className() const override { return "VelmoLoadingViewController"; }
    ui::LoadingState loadingState() const override;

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

    // ui::ButtonContent: the cancel button.
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

  private:
    bool progressImageHidden_ = true;
    int progressFrame_ = 0;
    std::string progressImageName_;
};

}  // namespace velmo
