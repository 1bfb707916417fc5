#pragma once

// The widgets of a screen's form (ui::FormContent): its notes, one labelled
// entry per field (a password entry for secure fields) and its buttons
// (ui::ButtonContent). What the reader types goes to the form as it is
// typed; return in an entry and button presses go to the screen. The entries
// follow the model when it changes a value itself (a cleared field).

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo::platform {

class FormView {
  public:
    explicit FormView(std::weak_ptr<ui::ViewController> screen);
    ~FormView();
    FormView(const FormView&) = delete;
    FormView& operator=(const FormView&) = delete;

    GtkWidget* widget() const { return root_; }
    // Brings the widgets in line with the form and buttons of the screen.
    void update();

  private:
    struct Entry {
        std::string name;
        GtkWidget* entry;
    };
    void rebuild();
    static void entryChanged(GtkEditable* editable, gpointer self);
    static void entryActivated(GtkWidget* entry, gpointer self);
    static void buttonClicked(GtkButton* button, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* root_;
    GtkWidget* notes_;
    GtkWidget* fields_;
    GtkWidget* buttons_;
    std::vector<Entry> entries_;
    std::string shape_;  // what was built: field names and button names
    bool syncing_ = false;
};

// The panel over a screen (ui::PanelState): a spinner and the text on a
// darkened layer. update() shows, changes or hides it.
class PanelView {
  public:
    PanelView();
    ~PanelView();
    PanelView(const PanelView&) = delete;
    PanelView& operator=(const PanelView&) = delete;

    GtkWidget* widget() const { return root_; }
    void update(const std::optional<ui::PanelState>& panel);

  private:
    GtkWidget* root_;
    GtkWidget* spinner_;
    GtkWidget* label_;
};

}  // namespace velmo::platform
