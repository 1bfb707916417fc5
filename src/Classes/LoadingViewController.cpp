#include "Classes/LoadingViewController.h"

#include <algorithm>
#include <cmath>

namespace velmo {

ui::LoadingState LoadingViewController::loadingState() const {
    ui::LoadingState state;
    state.spinner = true;
    return state;
}

ui::LoadingState ProgressIndicatorLoadingViewController::loadingState() const {
    // The hidden bar leaves the screen without any progress shown.
    ui::LoadingState state;
    if (!progressBarHidden_)
        state.progress = progress_;
    return state;
}

void ProgressIndicatorLoadingViewController::updateProgress(float fraction) {
    bool appears = progressBarHidden_;
    progressBarHidden_ = false;
    // A download of unknown length gives a negative fraction: the bar stays
    // put (but appears, at 0, on the first update).
    if (std::isnan(fraction) || fraction < 0) {
        if (appears)
            setNeedsDisplay();
        return;
    }
    progress_ = std::min(fraction, 1.0f);
    setNeedsDisplay();
}

}  // namespace velmo
