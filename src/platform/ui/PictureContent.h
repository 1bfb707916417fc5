#pragma once

// A screen that is a stack of full-screen pictures of the bundle (the
// first-use help: a picture of the list screen with a page of instructions
// over it). A backend draws the layers one over another, bottom first,
// scaled to fit the screen, and hands a tap anywhere on them back to the
// screen. A screen that shows pictures this way also derives from this.

#include <string>
#include <vector>

namespace velmo::ui {

class PictureContent {
  public:
    virtual ~PictureContent() = default;
    // Bundle file names, bottom first.
    virtual std::vector<std::string> pictureLayers() const = 0;
    virtual void pictureTapped() = 0;
};

}  // namespace velmo::ui
