/*
 * Keeps a centred horizontal GTK box of buttons in step with what the screen offers through
 * ui::ButtonContent. update() reads the offered list on each call. It rebuilds the buttons only
 * when a name, caption or image path differs from the last build, and on every call reapplies each
 * button's enabled and selected state in order. Each button carries its offered name as its widget
 * name, so the shared clicked handler can pass that name back to pressButton. The row holds only a
 * weak reference to the screen and owns its box, disconnecting its handlers before releasing the
 * box.
 */
#include "platform/gtk/GtkButtonRow.h"

#include <algorithm>
#include <cctype>

#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ButtonContent.h"

namespace velmo::platform {
namespace {

// "cancel" is shown as "Cancel".
std::string captionOf(const std::string& name) {
    // Only the first byte is raised, passed through unsigned char as std::toupper requires; an
    // empty name gives an empty caption.
    std::string caption = name;
    if (!caption.empty())
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

// What a screen reader says for the button: its caption, unless the caption
// is only a sign ("‹"), then its name.
std::string spokenCaption(const std::string& name, const std::string& caption) {
    // Any letter or digit counts as words, so "Next ›" is spoken as shown, while a lone "‹" on a
    // button named "back" is spoken as "Back".
    bool words = std::any_of(caption.begin(), caption.end(),
                             [](unsigned char c) { return std::isalnum(c); });
    return words ? caption : captionOf(name);
}

}  // namespace

ButtonRow::ButtonRow(std::weak_ptr<ui::ViewController> screen)
    : screen_(std::move(screen)),
      box_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12)))) {
    gtk_widget_set_halign(box_, GTK_ALIGN_CENTER);
}

ButtonRow::~ButtonRow() {
    // Handlers go first, so no click reaches this row while its box is being taken down.
    disconnect();
    gtkwidgets::detach(box_);
    g_object_unref(box_);
}

void ButtonRow::disconnect() {
    for (GtkWidget* button = gtk_widget_get_first_child(box_); button;
         button = gtk_widget_get_next_sibling(button))
        g_signal_handlers_disconnect_by_data(button, this);
}

void ButtonRow::update() {
    auto screen = screen_.lock();
    auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get());
    std::vector<ui::ButtonInfo> buttons =
        offered ? offered->buttons() : std::vector<ui::ButtonInfo>{};
    // Rebuilt when a name, caption or image changes.
    std::vector<std::string> names;
    for (const auto& button : buttons)
        names.push_back(button.name + '\n' + button.caption + '\n' + button.imagePath);
    // Enabled and selected are not in the key, so toggling them restyles the existing buttons
    // without rebuilding them.
    if (names != shown_) {
        disconnect();
        gtkwidgets::clearBox(GTK_BOX(box_));
        for (const auto& info : buttons) {
            GtkWidget* button = gtk_button_new();
            std::string caption = info.caption.empty() ? captionOf(info.name) : info.caption;
            if (info.imagePath.empty()) {
                gtk_button_set_label(GTK_BUTTON(button), caption.c_str());
            } else {
                gtk_button_set_child(GTK_BUTTON(button),
                                     gtk_image_new_from_file(info.imagePath.c_str()));
                gtk_widget_set_tooltip_text(button, caption.c_str());
            }
            gtk_widget_set_name(button, info.name.c_str());
            // A picture alone says nothing: the caption names the button.
            gtkwidgets::accessibleName(button, spokenCaption(info.name, caption));
            g_signal_connect(button, "clicked", G_CALLBACK(&ButtonRow::clicked), this);
            gtk_box_append(GTK_BOX(box_), button);
        }
        shown_ = std::move(names);
    }
    // After a rebuild the box holds one child per entry of buttons, in the same order, so the
    // index walks both lists together.
    std::size_t index = 0;
    for (GtkWidget* button = gtk_widget_get_first_child(box_); button;
         button = gtk_widget_get_next_sibling(button)) {
        const ui::ButtonInfo& info = buttons[index++];
        gtk_widget_set_sensitive(button, info.enabled);
        // The chosen button of a switch (a show's videos or tweets).
        if (info.selected)
            gtk_widget_add_css_class(button, "suggested-action");
        else
            gtk_widget_remove_css_class(button, "suggested-action");
    }
    // With no screen, or no offered buttons, the row is hidden rather than left as an empty strip.
    gtk_widget_set_visible(box_, !buttons.empty());
}

void ButtonRow::clicked(GtkButton* button, gpointer self) {
    // The press may take the screen away: keep it alive meanwhile.
    auto screen = static_cast<ButtonRow*>(self)->screen_.lock();
    // A screen that no longer offers buttons ignores the click.
    if (auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get()))
        offered->pressButton(gtk_widget_get_name(GTK_WIDGET(button)));
}

}  // namespace velmo::platform
