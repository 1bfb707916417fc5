#include "Classes/LoadingViewController.h"

#include <algorithm>
#include <cmath>

namespace velmo {

void ProgressIndicatorLoadingViewController::updateProgress(float fraction) {
    progressBarHidden_ = false;
    // A download of unknown length gives a negative fraction: the bar stays put.
    if (std::isnan(fraction) || fraction < 0)
        return;
    progress_ = std::min(fraction, 1.0f);
    setNeedsDisplay();
}

}  // namespace velmo
