/*
 * Builds and maintains the widgets of a form screen, and the panel laid over screens.
 * FormView::update() compares a shape string of field and button names against the last build and
 * calls rebuild() only when it differs; otherwise it refreshes the notes, entry texts, focus and
 * button captions in place. Entry and button widgets carry their field or button names as widget
 * names, which the static handlers pass back to the form and the screen. A syncing_ flag keeps
 * text written by update() from being sent back as typing. PanelView keeps its widgets built and
 * only shows, changes or hides them.
 */
#include "platform/gtk/GtkFormView.h"

#include <cctype>

#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"

namespace velmo::platform {
namespace {

// Returns the given caption, or else the name with its first byte upper-cased, e.g. "save" gives
// "Save".
std::string captionOf(const ui::ButtonInfo& button) {
    if (!button.caption.empty())
        return button.caption;
    std::string caption = button.name;
    if (!caption.empty())
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

}  // namespace

FormView::FormView(std::weak_ptr<ui::ViewController> screen) : screen_(std::move(screen)) {
    // The root is sunk so this view owns it, whatever container it is placed in, until the
    // destructor's unref.
    root_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12)));
    gtk_widget_add_css_class(root_, "velmo-form");
    notes_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    fields_ = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(fields_), 8);
    gtk_grid_set_column_spacing(GTK_GRID(fields_), 10);
    buttons_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_halign(buttons_, GTK_ALIGN_END);
    gtk_box_append(GTK_BOX(root_), notes_);
    gtk_box_append(GTK_BOX(root_), fields_);
    gtk_box_append(GTK_BOX(root_), buttons_);
}

FormView::~FormView() {
    // Every handler this view connected is disconnected before the widgets can be released.
    for (const auto& each : entries_)
        g_signal_handlers_disconnect_by_data(each.entry, this);
    for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button;
         button = gtk_widget_get_next_sibling(button))
        g_signal_handlers_disconnect_by_data(button, this);
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void FormView::update() {
    auto screen = screen_.lock();
    auto* form = dynamic_cast<ui::FormContent*>(screen.get());
    if (!form)
        return;
    auto state = form->formState();
    auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get());
    auto buttons = offered ? offered->buttons() : std::vector<ui::ButtonInfo>{};

    // e.g. a field user, a secure field pass and a button login give "f:user\nf:pass*\nb:login\n".
    // Labels and captions are left out, and button captions are set again on each update below.
    std::string shape;
    for (const auto& field : state.fields)
        shape += "f:" + field.name + (field.secure ? "*" : "") + "\n";
    for (const auto& button : buttons)
        shape += "b:" + button.name + "\n";
    if (shape != shape_) {
        shape_ = shape;
        rebuild();
    }

    // Notes are not part of the shape, so they are recreated on every call.
    gtkwidgets::clearBox(GTK_BOX(notes_));
    for (const auto& note : state.notes)
        gtk_box_append(GTK_BOX(notes_), gtkwidgets::label(note.c_str(), "velmo-form-note"));

    // Set while update() writes entry text, so entryChanged() does not pass the model's own value
    // back to it.
    syncing_ = true;
    // Fields and entries are paired by position, up to the shorter of the two lists.
    for (std::size_t i = 0; i < entries_.size() && i < state.fields.size(); ++i) {
        GtkEditable* editable = GTK_EDITABLE(entries_[i].entry);
        // Text is written only when it differs, so an entry whose content already matches, as
        // after the reader's own typing, is left as it is.
        if (state.fields[i].value != gtk_editable_get_text(editable))
            gtk_editable_set_text(editable, state.fields[i].value.c_str());
        if (state.focusedField == entries_[i].name && !gtk_widget_has_focus(entries_[i].entry))
            gtk_widget_grab_focus(entries_[i].entry);
    }
    syncing_ = false;

    std::size_t index = 0;
    // Buttons are matched to the offered list by position; captions and enabled state change
    // without a rebuild.
    for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button && index < buttons.size();
         button = gtk_widget_get_next_sibling(button), ++index) {
        gtk_button_set_label(GTK_BUTTON(button), captionOf(buttons[index]).c_str());
        gtk_widget_set_sensitive(button, buttons[index].enabled);
    }
}

void FormView::rebuild() {
    // Old handlers go first, so no signal reaches this view from a widget that is being removed.
    for (const auto& each : entries_)
        g_signal_handlers_disconnect_by_data(each.entry, this);
    entries_.clear();
    while (GtkWidget* child = gtk_widget_get_first_child(fields_))
        gtk_grid_remove(GTK_GRID(fields_), child);
    for (GtkWidget* button = gtk_widget_get_first_child(buttons_); button;
         button = gtk_widget_get_next_sibling(button))
        g_signal_handlers_disconnect_by_data(button, this);
    gtkwidgets::clearBox(GTK_BOX(buttons_));

    auto screen = screen_.lock();
    auto* form = dynamic_cast<ui::FormContent*>(screen.get());
    if (!form)
        return;
    int row = 0;
    for (const auto& field : form->formState().fields) {
        GtkWidget* label = gtk_label_new(field.label.c_str());
        gtk_widget_set_halign(label, GTK_ALIGN_START);
        GtkWidget* entry = field.secure ? gtk_password_entry_new() : gtk_entry_new();
        gtk_widget_set_name(entry, field.name.c_str());
        gtkwidgets::accessibleName(entry, field.label.empty() ? field.name : field.label);
        gtk_widget_set_hexpand(entry, TRUE);
        // The handlers find the field by the entry's widget name, set just above.
        g_signal_connect(entry, "changed", G_CALLBACK(&FormView::entryChanged), this);
        g_signal_connect(entry, "activate", G_CALLBACK(&FormView::entryActivated), this);
        gtk_grid_attach(GTK_GRID(fields_), label, 0, row, 1, 1);
        gtk_grid_attach(GTK_GRID(fields_), entry, 1, row, 1, 1);
        // entries_ follows the grid's row order, which update() relies on to pair entries with
        // fields.
        entries_.push_back({field.name, entry});
        ++row;
    }
    if (auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get())) {
        for (const auto& info : offered->buttons()) {
            GtkWidget* button = gtk_button_new_with_label(captionOf(info).c_str());
            gtk_widget_set_name(button, info.name.c_str());
            g_signal_connect(button, "clicked", G_CALLBACK(&FormView::buttonClicked), this);
            gtk_box_append(GTK_BOX(buttons_), button);
        }
    }
}

void FormView::entryChanged(GtkEditable* editable, gpointer self) {
    auto* view = static_cast<FormView*>(self);
    // Changes made by update() itself are ignored.
    if (view->syncing_)
        return;
    auto screen = view->screen_.lock();
    if (auto* form = dynamic_cast<ui::FormContent*>(screen.get()))
        form->setFieldValue(gtk_widget_get_name(GTK_WIDGET(editable)),
                            gtk_editable_get_text(editable));
}

void FormView::entryActivated(GtkWidget* entry, gpointer self) {
    auto screen = static_cast<FormView*>(self)->screen_.lock();
    if (auto* form = dynamic_cast<ui::FormContent*>(screen.get()))
        form->fieldReturned(gtk_widget_get_name(entry));
}

void FormView::buttonClicked(GtkButton* button, gpointer self) {
    // The press may take the screen away: keep it alive meanwhile.
    auto screen = static_cast<FormView*>(self)->screen_.lock();
    if (auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get()))
        offered->pressButton(gtk_widget_get_name(GTK_WIDGET(button)));
}

// Starts hidden; update() shows it only while the screen has a panel.
PanelView::PanelView() {
    root_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12)));
    gtk_widget_add_css_class(root_, "velmo-panel");
    gtk_widget_set_valign(root_, GTK_ALIGN_FILL);
    gtk_widget_set_halign(root_, GTK_ALIGN_FILL);
    label_ = gtk_label_new("");
    spinner_ = gtk_spinner_new();
    gtkwidgets::accessibleName(spinner_, "Working");
    gtk_widget_set_size_request(spinner_, 40, 40);
    // The label expands down to the middle and the spinner expands from it, so the pair stays
    // centred around the middle of the layer.
    gtk_widget_set_valign(label_, GTK_ALIGN_END);
    gtk_widget_set_vexpand(label_, TRUE);
    gtk_widget_set_vexpand(spinner_, TRUE);
    gtk_widget_set_valign(spinner_, GTK_ALIGN_START);
    gtk_box_append(GTK_BOX(root_), label_);
    gtk_box_append(GTK_BOX(root_), spinner_);
    gtk_widget_set_visible(root_, FALSE);
}

PanelView::~PanelView() {
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void PanelView::update(const std::optional<ui::PanelState>& panel) {
    gtk_widget_set_visible(root_, panel.has_value());
    if (!panel) {
        // A hidden panel stops spinning too, so the spinner does not keep running out of sight.
        gtk_spinner_set_spinning(GTK_SPINNER(spinner_), FALSE);
        return;
    }
    gtk_label_set_text(GTK_LABEL(label_), panel->text.c_str());
    // Kept in the layout when stopped, so the text stays where it was.
    gtk_widget_set_opacity(spinner_, panel->spinner ? 1.0 : 0.0);
    gtk_spinner_set_spinning(GTK_SPINNER(spinner_), panel->spinner);
}

}  // namespace velmo::platform
