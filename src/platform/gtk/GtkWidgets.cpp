/*
 * Small GTK helpers for the screens: taking a widget out of its container whatever kind that
 * container is, emptying a box, building wrapping labels and fixed-size picture frames, and
 * keeping accessible names. accessibleName() and decorative() both store under one object-data
 * key: a copy of the name, or the key's own pointer as a marker. accessibleNameOf() and
 * unnamedWidgets() read that key back, since the label property cannot be read back from GTK. The
 * walk visits mapped widgets depth first and does not go below decorative widgets, named buttons
 * or entries.
 */
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform::gtkwidgets {

// Each container kind has its own removal call. The single-child ones (window, frame, scrolled
// window, viewport) clear their child slot, which takes the widget to be that child. Any other
// parent falls back to unparenting.
void detach(GtkWidget* widget) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!parent)
        return;
    if (GTK_IS_BOX(parent)) {
        gtk_box_remove(GTK_BOX(parent), widget);
    } else if (GTK_IS_STACK(parent)) {
        gtk_stack_remove(GTK_STACK(parent), widget);
    } else if (GTK_IS_OVERLAY(parent)) {
        // An overlay holds one main child, cleared through its slot, and any number of overlays,
        // removed one at a time.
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
    // Removing a child changes which child is first, so the loop takes the first each time until
    // the box is empty.
    while (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(box)))
        gtk_box_remove(box, child);
}

GtkWidget* label(const char* text, const char* cssClass) {
    GtkWidget* widget = gtk_label_new(text);
    gtk_label_set_wrap(GTK_LABEL(widget), TRUE);
    // Word-char wrapping breaks inside a word only when that word alone is wider than the line.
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

namespace {

constexpr const char* kAccessibleNameKey = "velmo-accessible-name";

bool widgetIsA(GtkWidget* widget, const char* typeName) {
    // The type is looked up by name, so types such as the web view need no header here. A type not
    // yet registered gives 0, which counts as no match.
    GType type = g_type_from_name(typeName);
    return type && g_type_is_a(G_OBJECT_TYPE(widget), type);
}

// Whether GTK or we gave the widget a name.
bool widgetNamed(GtkWidget* widget) {
    // Either a stored name or the decorative marker counts as named.
    if (g_object_get_data(G_OBJECT(widget), kAccessibleNameKey))
        return true;
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        return label && *label;
    }
    return false;
}

bool widgetNeedsName(GtkWidget* widget) {
    // Subtypes match too, through g_type_is_a.
    for (const char* type : {"GtkButton", "GtkPicture", "GtkImage", "GtkSpinner", "GtkProgressBar",
                             "GtkEntry", "GtkPasswordEntry", "GtkSearchEntry", "GtkListView",
                             "GtkListItemWidget", "WebKitWebView", "GtkDrawingArea"}) {
        if (widgetIsA(widget, type))
            return true;
    }
    return false;
}

// GTK's own parts of a composite widget are GTK's to name.
bool widgetIsComposite(GtkWidget* widget) {
    return GTK_IS_ENTRY(widget) || GTK_IS_PASSWORD_ENTRY(widget) || GTK_IS_SEARCH_ENTRY(widget);
}

std::string widgetPath(GtkWidget* widget) {
    // For example "GtkButton < .row < .list": the widget's type, then the first CSS class of each
    // ancestor, nearest first. Ancestors without a class add nothing.
    std::string path = G_OBJECT_TYPE_NAME(widget);
    for (GtkWidget* parent = gtk_widget_get_parent(widget); parent;
         parent = gtk_widget_get_parent(parent)) {
        char** classes = gtk_widget_get_css_classes(parent);
        if (classes && classes[0])
            path += std::string(" < .") + classes[0];
        g_strfreev(classes);
    }
    return path;
}

void collectUnnamed(GtkWidget* widget, std::vector<std::string>& out) {
    // The pointer comparison tells the decorative marker apart from a stored name, even one with
    // the same text.
    if (!gtk_widget_get_mapped(widget) ||
        g_object_get_data(G_OBJECT(widget), kAccessibleNameKey) == kAccessibleNameKey)
        return;  // hidden, or decorative with everything in it
    const bool named = widgetNamed(widget);
    if (!named && widgetNeedsName(widget))
        out.push_back(widgetPath(widget));
    // What lies inside a named button says nothing more; GTK names the
    // parts of its composite widgets.
    if ((named && GTK_IS_BUTTON(widget)) || widgetIsComposite(widget))
        return;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child;
         child = gtk_widget_get_next_sibling(child))
        collectUnnamed(child, out);
}

}  // namespace

void accessibleName(GtkWidget* widget, const std::string& name) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                   name.c_str(), -1);
    // The copy is freed with g_free when the widget goes or the key is set again.
    g_object_set_data_full(G_OBJECT(widget), kAccessibleNameKey, g_strdup(name.c_str()), g_free);
}

void decorative(GtkWidget* widget) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    // The key itself marks it (no text is ever that pointer).
    g_object_set_data(G_OBJECT(widget), kAccessibleNameKey, const_cast<char*>(kAccessibleNameKey));
}

std::string accessibleNameOf(GtkWidget* widget) {
    const char* name =
        static_cast<const char*>(g_object_get_data(G_OBJECT(widget), kAccessibleNameKey));
    // A decorative widget falls through to its button label, or "".
    if (name && name != kAccessibleNameKey)
        return name;
    const char* label = GTK_IS_BUTTON(widget) ? gtk_button_get_label(GTK_BUTTON(widget)) : nullptr;
    return label ? label : "";
}

std::vector<std::string> unnamedWidgets(GtkWidget* root) {
    std::vector<std::string> out;
    // A null root gives an empty list.
    if (root)
        collectUnnamed(root, out);
    return out;
}

}  // namespace velmo::platform::gtkwidgets
