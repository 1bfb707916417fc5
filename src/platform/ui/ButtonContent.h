#pragma once

// Buttons a screen offers the reader besides its page or list (bar buttons,
// a previous/next control), by name, so that a backend can draw them and
// automation can press them. A screen that has some also derives from this.

#include <string>
#include <utility>
#include <vector>

namespace velmo::ui {

struct ButtonInfo {
    ButtonInfo() = default;
    ButtonInfo(std::string buttonName, bool isEnabled = true, std::string text = {})
        : name(std::move(buttonName)), enabled(isEnabled), caption(std::move(text)) {}

    std::string name;
    bool enabled = true;
    // What the button says; backends make one from the name when empty.
    std::string caption;
    // An image of the bundle shown instead of the caption (its file path),
    // and whether the button is the chosen one of a group (a switch).
    std::string imagePath;
    bool selected = false;
};

class ButtonContent {
  public:
    virtual ~ButtonContent() = default;
    // The buttons on screen now, in reading order.
    virtual std::vector<ButtonInfo> buttons() const = 0;
    // Presses the named button; false when there is no such button on
    // screen or it is disabled.
    virtual bool pressButton(const std::string& name) = 0;
};

}  // namespace velmo::ui
