#pragma once

// A screen of stacked pictures (ui::PictureContent, the first-use help) on
// the desktop: the bundle's pictures one over another, scaled to fit the
// screen, with the screen's buttons below; a click on the pictures is the
// screen's tap.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/GtkButtonRow.h"
#include "platform/ui/ViewController.h"

namespace velmo::platform {

class PictureStack {
  public:
    explicit PictureStack(std::weak_ptr<ui::ViewController> screen);
    ~PictureStack();
    PictureStack(const PictureStack&) = delete;
    PictureStack& operator=(const PictureStack&) = delete;

    GtkWidget* widget() const { return root_; }
    void update();

  private:
    static void pressed(GtkGestureClick* gesture, int presses, double x, double y, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* root_;
    GtkWidget* layers_;  // an overlay of pictures
    std::vector<GtkWidget*> pictures_;
    std::vector<std::string> shown_;
    ButtonRow buttons_;
};

}  // namespace velmo::platform
