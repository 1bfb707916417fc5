#include "Classes/VelmoLoadingViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/QenvoAppDelegateBase.h"

namespace velmo {

namespace {
// One frame per thirteenth of the download.
constexpr double kFrameStep = 0.07692308;
}  // namespace

std::optional<int> VelmoLoadingViewController::progressFrameIndex(float fraction) {
    if (std::isnan(fraction) || fraction < 0)
        return std::nullopt;
    double steps = std::floor(static_cast<double>(fraction) / kFrameStep);
    // A fraction above 1 (more bytes than announced) keeps the last frame.
    return std::min(static_cast<int>(std::min(steps, 1000.0)) + 1, kFrameCount);
}

void VelmoLoadingViewController::updateProgress(float fraction) {
    progressImageHidden_ = false;
    std::optional<int> frame = progressFrameIndex(fraction);
    if (!frame)
        return;
    progressImageName_ = "menu_load" + std::to_string(*frame) + ".png";
    setNeedsDisplay();
}

void VelmoLoadingViewController::cancelButtonPressed() {
    if (auto delegate = QenvoAppDelegateBase::shared())
        delegate->updatingCancelButtonClick();
}

}  // namespace velmo
