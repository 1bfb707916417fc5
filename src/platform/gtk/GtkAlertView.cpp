/*
 * Turns a ui::Alert into widgets: an action sheet with an anchor becomes a popover pointing at the
 * anchor's bottom middle with stacked buttons, and anything else becomes a modal, non-resizable
 * window. Each button carries its index as object data, and a click, a window close request or a
 * closed popover all end in press(), which hands an index to the alert model through a weak
 * reference. close() and the destructor set closing_ first, so signals raised while taking the
 * widgets down dismiss nothing.
 */
#include "platform/gtk/GtkAlertView.h"

#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {

AlertView::AlertView(ui::Alert& alert, GtkWindow* parent, GtkWidget* anchor)
    : alert_(alert.weak_from_this()) {
    GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_widget_add_css_class(content, "velmo-alert");
    if (!alert.title.empty()) {
        GtkWidget* title = gtkwidgets::label(alert.title.c_str(), "velmo-alert-title");
        gtk_label_set_xalign(GTK_LABEL(title), 0.5);
        gtk_box_append(GTK_BOX(content), title);
    }
    if (!alert.message.empty()) {
        GtkWidget* message = gtkwidgets::label(alert.message.c_str());
        gtk_label_set_xalign(GTK_LABEL(message), 0.5);
        gtk_label_set_max_width_chars(GTK_LABEL(message), 40);
        gtk_box_append(GTK_BOX(content), message);
    }

    if (alert.style == ui::Alert::Style::ActionSheet && anchor) {
        gtk_box_append(GTK_BOX(content), buttonsFor(alert, GTK_ORIENTATION_VERTICAL));
        popover_ = gtk_popover_new();
        // The sunk reference belongs to this view and is dropped by the destructor's unref, after
        // unparenting.
        g_object_ref_sink(popover_);
        gtk_popover_set_child(GTK_POPOVER(popover_), content);
        gtk_popover_set_position(GTK_POPOVER(popover_), GTK_POS_TOP);
        // Autohide only with a cancel button: an outside click then closes the popover and
        // popoverClosed presses cancel.
        gtk_popover_set_autohide(GTK_POPOVER(popover_), alert.cancelButtonIndex.has_value());
        gtk_widget_set_parent(popover_, anchor);
        int width = gtk_widget_get_width(anchor);
        int height = gtk_widget_get_height(anchor);
        // A 1×1 point in the anchor's own coordinates; a 400×50 anchor gives (200, 49).
        GdkRectangle bottom{width / 2, height - 1, 1, 1};
        gtk_popover_set_pointing_to(GTK_POPOVER(popover_), &bottom);
        g_signal_connect(popover_, "closed", G_CALLBACK(&AlertView::popoverClosed), this);
        gtk_popover_popup(GTK_POPOVER(popover_));
        return;
    }

    // Three or more buttons stack; one or two share a row at equal widths (homogeneous in
    // buttonsFor).
    gtk_box_append(GTK_BOX(content),
                   buttonsFor(alert, alert.buttons.size() > 2 ? GTK_ORIENTATION_VERTICAL
                                                              : GTK_ORIENTATION_HORIZONTAL));
    gtk_widget_set_margin_top(content, 18);
    gtk_widget_set_margin_bottom(content, 18);
    gtk_widget_set_margin_start(content, 18);
    gtk_widget_set_margin_end(content, 18);
    dialog_ = gtk_window_new();
    // Held like popover_, so the destructor's unref balances this reference.
    g_object_ref_sink(dialog_);
    gtk_window_set_title(GTK_WINDOW(dialog_), alert.title.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog_), FALSE);
    if (parent)
        gtk_window_set_transient_for(GTK_WINDOW(dialog_), parent);
    gtk_window_set_child(GTK_WINDOW(dialog_), content);
    g_signal_connect(dialog_, "close-request", G_CALLBACK(&AlertView::closeRequested), this);
    gtk_window_present(GTK_WINDOW(dialog_));
}

AlertView::~AlertView() {
    closing_ = true;
    if (dialog_) {
        // Handlers go first: destroying the window must not call back into a view that is being
        // destroyed.
        g_signal_handlers_disconnect_by_data(dialog_, this);
        gtk_window_destroy(GTK_WINDOW(dialog_));
        g_object_unref(dialog_);
    }
    if (popover_) {
        // Disconnected before popdown, so the "closed" signal it may raise reaches no handler.
        g_signal_handlers_disconnect_by_data(popover_, this);
        gtk_popover_popdown(GTK_POPOVER(popover_));
        gtk_widget_unparent(popover_);
        g_object_unref(popover_);
    }
}

void AlertView::close() {
    closing_ = true;
    if (dialog_)
        gtk_widget_set_visible(dialog_, FALSE);
    if (popover_)
        gtk_popover_popdown(GTK_POPOVER(popover_));
}

GtkWidget* AlertView::buttonsFor(ui::Alert& alert, GtkOrientation orientation) {
    GtkWidget* row = gtk_box_new(orientation, 6);
    gtk_box_set_homogeneous(GTK_BOX(row), orientation == GTK_ORIENTATION_HORIZONTAL);
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        GtkWidget* button = gtk_button_new_with_label(alert.buttons[i].c_str());
        // The index rides on the button as a pointer-sized integer and is read back in
        // buttonClicked.
        g_object_set_data(G_OBJECT(button), "velmo-index", GINT_TO_POINTER(static_cast<int>(i)));
        if (alert.cancelButtonIndex && *alert.cancelButtonIndex == static_cast<int>(i))
            gtk_widget_add_css_class(button, "velmo-cancel");
        g_signal_connect(button, "clicked", G_CALLBACK(&AlertView::buttonClicked), this);
        gtk_box_append(GTK_BOX(row), button);
    }
    return row;
}

void AlertView::press(int index) {
    // Stops presses raised after close(), such as the "closed" signal its popdown emits.
    if (closing_)
        return;
    // The model tells the host, which destroys this view: nothing after it.
    if (auto alert = alert_.lock())
        alert->dismiss(index);
}

void AlertView::buttonClicked(GtkButton* button, gpointer self) {
    int index = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "velmo-index"));
    static_cast<AlertView*>(self)->press(index);
}

gboolean AlertView::closeRequested(GtkWindow*, gpointer self) {
    auto* view = static_cast<AlertView*>(self);
    auto alert = view->alert_.lock();
    // Returning TRUE keeps the window either way; without a cancel button the close is simply
    // refused.
    if (alert && alert->cancelButtonIndex)
        view->press(*alert->cancelButtonIndex);
    // The host destroys the dialog when the model says the alert is gone.
    return TRUE;
}

void AlertView::popoverClosed(GtkPopover*, gpointer self) {
    auto* view = static_cast<AlertView*>(self);
    auto alert = view->alert_.lock();
    if (alert && alert->cancelButtonIndex) {
        view->press(*alert->cancelButtonIndex);
    } else if (!view->closing_ && view->popover_) {
        gtk_popover_popup(GTK_POPOVER(view->popover_));
    }
}

}  // namespace velmo::platform
