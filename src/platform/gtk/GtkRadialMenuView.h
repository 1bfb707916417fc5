#pragma once

// The radial menu of the screen model (ui::RingMenuContent) on the desktop:
// its background picture, the central buttons, the twelve positions on a
// circle around them (each its picture over its title), the turning outline
// while it closes, and the screen's buttons below. The
// pointer is the finger: pressing, dragging across the buttons and
// releasing are handed over as touches with the button under the pointer.
// The keyboard reaches every position as a button; Enter taps it.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkButtonRow.h"
#include "platform/ui/RingMenuContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::platform {

class RadialMenuView {
  public:
    explicit RadialMenuView(std::weak_ptr<ui::ViewController> screen);
    ~RadialMenuView();
    RadialMenuView(const RadialMenuView&) = delete;
    RadialMenuView& operator=(const RadialMenuView&) = delete;

    GtkWidget* widget() const { return root_; }
    void update();

  private:
    static void dragBegin(GtkGestureDrag* gesture, double x, double y, gpointer self);
    static void dragUpdate(GtkGestureDrag* gesture, double dx, double dy, gpointer self);
    static void dragEnd(GtkGestureDrag* gesture, double dx, double dy, gpointer self);
    void touch(ui::TouchPhase phase, double x, double y);
    // The name of the button at the point of the ring area ("" none).
    std::string buttonAt(double x, double y) const;
    // A position: a button for the keyboard (no target for the pointer)
    // around the box that shows it.
    struct Button {
        GtkWidget* key;
        GtkWidget* box;
        GtkWidget* picture;
        GtkWidget* label;
        std::string image;  // the picture shown
    };
    Button makeButton(const std::string& name, int width, int height, int pictureSide,
                      GtkOrientation orientation);
    static void showButton(Button& button, const ui::RingButtonState& state);
    static void keyTapped(GtkButton* key, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* root_;
    GtkWidget* area_;        // the ring area (a GtkFixed)
    GtkWidget* background_;  // its picture, below the buttons
    GtkWidget* outline_;     // a spinner standing for the turning outline
    std::string shownBackground_;
    std::vector<Button> centre_;
    std::vector<Button> ring_;
    ButtonRow buttons_;
    double startX_ = 0;
    double startY_ = 0;
};

}  // namespace velmo::platform
