#pragma once

// An alert on screen: a modal dialog with the title, message and one button
// per caption; an action sheet: a menu popping up from the bottom of the
// window. Pressing a button dismisses the alert with that button's index;
// closing the dialog (or clicking outside the menu) counts as the cancel
// button, and is refused when there is none.

#include <gtk/gtk.h>

#include <memory>

#include "platform/ui/Alert.h"

namespace velmo::platform {

class AlertView {
  public:
    AlertView(ui::Alert& alert, GtkWindow* parent, GtkWidget* anchor);
    ~AlertView();
    AlertView(const AlertView&) = delete;
    AlertView& operator=(const AlertView&) = delete;

    // Takes the dialog or menu off screen; the view itself may go later.
    void close();
    bool isFor(const ui::Alert& alert) const { return alert_.lock().get() == &alert; }

  private:
    GtkWidget* buttonsFor(ui::Alert& alert, GtkOrientation orientation);
    static void buttonClicked(GtkButton* button, gpointer self);
    static gboolean closeRequested(GtkWindow*, gpointer self);
    static void popoverClosed(GtkPopover*, gpointer self);
    void press(int index);

    std::weak_ptr<ui::Alert> alert_;
    GtkWidget* dialog_ = nullptr;   // a window for alerts
    GtkWidget* popover_ = nullptr;  // a popover for action sheets
    bool closing_ = false;
};

}  // namespace velmo::platform
