#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform::gtkwidgets {

void detach(GtkWidget* widget) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!parent)
        return;
    if (GTK_IS_BOX(parent)) {
        gtk_box_remove(GTK_BOX(parent), widget);
    } else if (GTK_IS_STACK(parent)) {
        gtk_stack_remove(GTK_STACK(parent), widget);
    } else if (GTK_IS_OVERLAY(parent)) {
        if (gtk_overlay_get_child(GTK_OVERLAY(parent)) == widget)
            gtk_overlay_set_child(GTK_OVERLAY(parent), nullptr);
        else
            gtk_overlay_remove_overlay(GTK_OVERLAY(parent), widget);
    } else if (GTK_IS_WINDOW(parent)) {
        gtk_window_set_child(GTK_WINDOW(parent), nullptr);
    } else if (GTK_IS_FRAME(parent)) {
        gtk_frame_set_child(GTK_FRAME(parent), nullptr);
    } else if (GTK_IS_SCROLLED_WINDOW(parent)) {
        gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(parent), nullptr);
    } else if (GTK_IS_VIEWPORT(parent)) {
        gtk_viewport_set_child(GTK_VIEWPORT(parent), nullptr);
    } else {
        gtk_widget_unparent(widget);
    }
}

void clearBox(GtkBox* box) {
    while (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(box)))
        gtk_box_remove(box, child);
}

GtkWidget* label(const char* text, const char* cssClass) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
    gtk_label_set_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_xalign(GTK_LABEL(widget), 0);
    if (cssClass)
        gtk_widget_add_css_class(widget, cssClass);
    return widget;
}

GtkWidget* fixedFrame(GtkWidget* picture, int width, int height) {
    // A scrolled window without bars asks for no more than its own size and
    // gives its child the whole of it; the picture may shrink to any size.
    GtkWidget* frame = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(frame), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_EXTERNAL);
    gtk_widget_set_size_request(frame, width, height);
    gtk_widget_set_valign(frame, GTK_ALIGN_CENTER);
    gtk_widget_set_hexpand(frame, FALSE);
    gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(frame), picture);
    // It only clips: the keyboard never stops on it (inside a button it
    // would hold the focus in a loop).
    gtk_widget_set_can_focus(frame, FALSE);
    return frame;
}

}  // namespace velmo::platform::gtkwidgets
