#pragma once

// The photo slideshow of the screen model (ui::SlideshowContent) on the
// desktop: the current page's picture scaled to fit, a spinner while it
// loads or the failure text, the info panel's text below it, and the
// screen's previous/next buttons. A click on the picture is the reader's
// tap (full screen on and off), a double click the zoom.

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/gtk/GtkButtonRow.h"
#include "platform/ui/ViewController.h"

namespace velmo::platform {

class SlideshowView {
  public:
    explicit SlideshowView(std::weak_ptr<ui::ViewController> screen);
    ~SlideshowView();
    SlideshowView(const SlideshowView&) = delete;
    SlideshowView& operator=(const SlideshowView&) = delete;

    GtkWidget* widget() const { return root_; }
    void update();

  private:
    static void pressed(GtkGestureClick* gesture, int presses, double x, double y, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* root_;
    GtkWidget* picture_;
    GtkWidget* spinner_;
    GtkWidget* error_;
    GtkWidget* info_;
    GtkGesture* click_ = nullptr;  // owned by the picture's stage
    ButtonRow segments_;
    std::shared_ptr<const std::string> shown_;
};

}  // namespace velmo::platform
