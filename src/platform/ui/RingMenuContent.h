#pragma once

// A screen of buttons laid out in a ring around a few central buttons (the
// radial menu), as a backend draws it: the central buttons, the ring's
// positions with their pictures, the outline drawn while the menu closes.
// The finger may slide from button to button before it lifts, so the
// backend hands over every touch with the button under the finger (its
// name, "" for none) rather than clicks.

#include <string>
#include <vector>

namespace velmo::ui {

enum class TouchPhase { Began, Moved, Ended };

struct RingButtonState {
    std::string name;   // what touches name it by
    std::string title;  // what it says
    std::string image;  // the picture's file name in the bundle ("" none)
    bool visible = true;
    bool highlighted = false;  // a ring position: shown pressed
    bool selected = false;     // a central button: the chosen one
    bool enabled = true;       // a ring position that can be chosen
};

struct RingMenuState {
    std::vector<RingButtonState> centre;  // the central buttons, in order
    std::vector<RingButtonState> ring;    // position 0 at the top, clockwise
    std::string background;               // the background picture ("" none)
    // The outline turning while the menu closes, and its size in points
    // (0 while hidden).
    bool outlineVisible = false;
    bool outlineTurning = false;
    double outlineSize = 0;
    bool interactive = true;  // touches are taken
};

class RingMenuContent {
  public:
    virtual ~RingMenuContent() = default;
    virtual RingMenuState ringMenuState() const = 0;
    // A touch of the reader's finger, over the named button ("" for none).
    virtual void touch(TouchPhase phase, const std::string& buttonUnderFinger) = 0;
};

}  // namespace velmo::ui
