/*
 * Turns download progress into the loading screen's picture. updateProgress maps a fraction to one
 * of kFrameCount frame names and unhides the image. loadingState reports that frame, or a spinner
 * while no frame has been set. The cancel button passes the press on to the application delegate.
 */
#include "Classes/VelmoLoadingViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/QenvoAppDelegateBase.h"

namespace velmo {

namespace {
// One frame per thirteenth of the download.
constexpr double kFrameStep = 0.07692308;
constexpr const char* kCancelButton = "cancel";
}  // namespace

std::optional<int> VelmoLoadingViewController::progressFrameIndex(float fraction) {
    if (std::isnan(fraction) || fraction < 0)
        return std::nullopt;
    // For example, 0.5 / kFrameStep is just under 6.5, so the floor is 6 and the frame is 7; 0
    // gives frame 1 and 1 gives frame 13. The 1000 cap keeps a huge fraction inside the int cast.
    double steps = std::floor(static_cast<double>(fraction) / kFrameStep);
    // A fraction above 1 (more bytes than announced) keeps the last frame.
    return std::min(static_cast<int>(std::min(steps, 1000.0)) + 1, kFrameCount);
}

void VelmoLoadingViewController::updateProgress(float fraction) {
    // The image is unhidden even when the fraction gives no frame. loadingState still shows the
    // spinner because progressFrame_ stays 0.
    progressImageHidden_ = false;
    std::optional<int> frame = progressFrameIndex(fraction);
    if (!frame)
        return;
    progressFrame_ = *frame;
    progressImageName_ = "menu_load" + std::to_string(*frame) + ".png";
    setNeedsDisplay();
}

ui::LoadingState VelmoLoadingViewController::loadingState() const {
    ui::LoadingState state;
    if (!progressImageHidden_ && progressFrame_ > 0) {
        state.frameName = progressImageName_;
        state.frameIndex = progressFrame_;
    } else {
        // No frame yet (or a download of unknown length): the spinner turns.
        state.spinner = true;
    }
    return state;
}

void VelmoLoadingViewController::cancelButtonPressed() {
    if (auto delegate = QenvoAppDelegateBase::shared())
        delegate->updatingCancelButtonClick();
}

std::vector<ui::ButtonInfo> VelmoLoadingViewController::buttons() const {
    return {{kCancelButton, true}};
}

bool VelmoLoadingViewController::pressButton(const std::string& name) {
    // Any name other than "cancel" is left for other handlers by returning false.
    if (name != kCancelButton)
        return false;
    cancelButtonPressed();
    return true;
}

}  // namespace velmo
