#include "platform/gtk/GtkButtonRow.h"

#include <cctype>

#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ButtonContent.h"

namespace velmo::platform {
namespace {

// "cancel" is shown as "Cancel".
std::string captionOf(const std::string& name) {
    std::string caption = name;
    if (!caption.empty())
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    return caption;
}

}  // namespace

ButtonRow::ButtonRow(std::weak_ptr<ui::ViewController> screen)
    : screen_(std::move(screen)),
      box_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12)))) {
    gtk_widget_set_halign(box_, GTK_ALIGN_CENTER);
}

ButtonRow::~ButtonRow() {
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
    std::vector<std::string> names;
    for (const auto& button : buttons)
        names.push_back(button.name);
    if (names != shown_) {
        disconnect();
        gtkwidgets::clearBox(GTK_BOX(box_));
        for (const auto& name : names) {
            GtkWidget* button = gtk_button_new_with_label(captionOf(name).c_str());
            gtk_widget_set_name(button, name.c_str());
            g_signal_connect(button, "clicked", G_CALLBACK(&ButtonRow::clicked), this);
            gtk_box_append(GTK_BOX(box_), button);
        }
        shown_ = std::move(names);
    }
    std::size_t index = 0;
    for (GtkWidget* button = gtk_widget_get_first_child(box_); button;
         button = gtk_widget_get_next_sibling(button))
        gtk_widget_set_sensitive(button, buttons[index++].enabled);
    gtk_widget_set_visible(box_, !buttons.empty());
}

void ButtonRow::clicked(GtkButton* button, gpointer self) {
    // The press may take the screen away: keep it alive meanwhile.
    auto screen = static_cast<ButtonRow*>(self)->screen_.lock();
    if (auto* offered = dynamic_cast<ui::ButtonContent*>(screen.get()))
        offered->pressButton(gtk_widget_get_name(GTK_WIDGET(button)));
}

}  // namespace velmo::platform
