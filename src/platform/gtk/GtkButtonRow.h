#pragma once

// The buttons a screen offers (ui::ButtonContent) as a row of GTK buttons,
// each named after its button ("cancel" shown as "Cancel"); a click presses
// the screen's button. Used by the loading screen, by screens that show
// only their title (the store sheet) and above the child screens of a
// container that offers buttons (the main screen).

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo::platform {

class ButtonRow {
  public:
    explicit ButtonRow(std::weak_ptr<ui::ViewController> screen);
    ~ButtonRow();
    ButtonRow(const ButtonRow&) = delete;
    ButtonRow& operator=(const ButtonRow&) = delete;

    GtkWidget* widget() const { return box_; }
    // Brings the row in line with the screen's buttons (none when the screen
    // offers none).
    void update();

  private:
    static void clicked(GtkButton* button, gpointer self);
    void disconnect();

    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* box_;
    std::vector<std::string> shown_;
};

}  // namespace velmo::platform
