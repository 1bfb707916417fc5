#pragma once

// The reader's keyboard: a shortcut for every action a pointer can take,
// each forwarded to what the screen on display offers (its buttons, its
// list, the window's navigation stack, the search entry), and the window
// that lists them (Ctrl+? or F1). It holds no logic of the application's:
// a shortcut whose button the screen does not offer does nothing.
//
//   next / previous story   Ctrl+Page Down / Ctrl+Page Up
//   text larger / smaller   Ctrl++ / Ctrl+-
//   back                    Escape, Alt+Left
//   sections menu           Ctrl+M
//   search                  Ctrl+F
//   save / share            Ctrl+S / Ctrl+Shift+S
//   refresh                 F5, Ctrl+R
//
// Tab and the arrow keys move the focus and Enter or Space activate what
// has it (a list's row opens its story), as GTK does; the focus ring stays
// visible.

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace velmo::platform {

class GtkScreenHost;

class ReaderKeyboard {
  public:
    explicit ReaderKeyboard(GtkScreenHost& host);
    ~ReaderKeyboard();
    ReaderKeyboard(const ReaderKeyboard&) = delete;
    ReaderKeyboard& operator=(const ReaderKeyboard&) = delete;

    // Puts the shortcuts on the window.
    void attach(GtkWindow* window);
    // Takes them off again (the window is going).
    void detach();

    // What a key press (an accelerator such as "<Control>Page_Down") does in
    // the window, as GTK delivers it when nothing focused takes the key: the
    // reader's shortcut, else Tab and the arrows move the focus and Enter
    // or Space activate the focused widget. False when nothing took it.
    // For automation, which cannot type into the window.
    bool press(const std::string& accelerator);

    // Whether the list of shortcuts is showing.
    bool shortcutsShown() const;

    // One shortcut: its action, the keys (GTK accelerators, the first is
    // the one listed) and what the list of shortcuts says.
    struct Shortcut {
        std::string action;
        std::vector<std::string> keys;
        std::string title;
        std::string group;
    };
    static const std::vector<Shortcut>& shortcuts();

  private:
    bool perform(const std::string& action);
    bool pressFrontButton(std::initializer_list<const char*> names);
    bool back();
    bool refresh();
    void showShortcuts();
    static void focusVisibleChanged(GObject*, GParamSpec*, gpointer self);

    GtkScreenHost& host_;
    GtkWindow* window_ = nullptr;
    GtkEventController* controller_ = nullptr;
    GtkWindow* shortcutsWindow_ = nullptr;
};

}  // namespace velmo::platform
