#pragma once

// A loading screen's content as a backend renders it: the progress frame
// (an image of the bundle), a progress bar or a spinner. Buttons it offers
// (a cancel button) come through ui::ButtonContent like any screen's.

#include <optional>
#include <string>

namespace velmo::ui {

struct LoadingState {
    // The progress frame shown: its image in the bundle ("menu_load3.png")
    // and its number from 1; "" and 0 while none is shown.
    std::string frameName;
    int frameIndex = 0;
    // The progress bar's fraction from 0 to 1; none while no bar is shown.
    std::optional<float> progress;
    // A turning spinner stands for the progress.
    bool spinner = false;
};

class LoadingContent {
  public:
    virtual ~LoadingContent() = default;
    virtual LoadingState loadingState() const = 0;
};

}  // namespace velmo::ui
