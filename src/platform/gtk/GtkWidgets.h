#pragma once

// Small helpers for moving widgets between the containers the screen host
// builds (a screen's widget may move from one place to another as the
// screen model changes).

#include <gtk/gtk.h>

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

}  // namespace velmo::platform::gtkwidgets
