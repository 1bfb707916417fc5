#pragma once

// Small helpers for moving widgets between the containers the screen host
// builds (a screen's widget may move from one place to another as the
// screen model changes).

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace velmo::platform::gtkwidgets {

// Takes the widget out of whatever holds it (box, stack, overlay, window,
// frame, scrolled window); nothing when it has no parent.
void detach(GtkWidget* widget);

// Removes every child of a box.
void clearBox(GtkBox* box);

// A label with a CSS class, wrapping at word boundaries.
GtkWidget* label(const char* text, const char* cssClass = nullptr);

// A frame of a fixed size around a picture: the picture fills it (as its
// content fit says) whatever the size of its image.
GtkWidget* fixedFrame(GtkWidget* picture, int width, int height);

// Gives the widget the name assistive technologies read out, and keeps it
// with the widget (GTK has no way to read it back) for the check below.
void accessibleName(GtkWidget* widget, const std::string& name);
// Hides a widget that only decorates (a thumbnail beside its title, a
// sizer) from assistive technologies.
void decorative(GtkWidget* widget);
// The name given with accessibleName(), else a button's label; "" for none.
std::string accessibleNameOf(GtkWidget* widget);
// The widgets under root, shown now, that a person reaches or that say
// something (buttons, entries, pictures, spinners, progress bars, lists and
// their rows, web views, drawing areas) but have no accessible name: one
// line each, with its type and its path of CSS classes.
std::vector<std::string> unnamedWidgets(GtkWidget* root);

}  // namespace velmo::platform::gtkwidgets
