/*
 * Lays the slideshow out as a vertical box: a picture stage, an info label and the segment
 * buttons. Each update redraws them from the screen's SlideshowState. The stage lays a centred
 * spinner and a centred error label over the picture, and a click gesture on the stage sends taps
 * to the screen. The screen is held through a weak pointer, so once it is gone, updates and clicks
 * do nothing.
 */
#include "platform/gtk/GtkSlideshowView.h"

#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/SlideshowContent.h"

namespace velmo::platform {

SlideshowView::SlideshowView(std::weak_ptr<ui::ViewController> screen)
    : screen_(screen),
      root_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)))),
      picture_(gtk_picture_new()),
      spinner_(gtk_spinner_new()),
      error_(gtk_label_new("")),
      info_(gtk_label_new("")),
      segments_(screen) {
    gtk_widget_add_css_class(root_, "velmo-slideshow");
    GtkWidget* stage = gtk_overlay_new();
    gtk_widget_set_hexpand(stage, TRUE);
    gtk_widget_set_vexpand(stage, TRUE);
    gtk_picture_set_content_fit(GTK_PICTURE(picture_), GTK_CONTENT_FIT_CONTAIN);
    gtkwidgets::accessibleName(picture_, "Photo");
    gtkwidgets::accessibleName(spinner_, "Loading the photo");
    gtk_overlay_set_child(GTK_OVERLAY(stage), picture_);
    for (GtkWidget* over : {spinner_, error_}) {
        gtk_widget_set_halign(over, GTK_ALIGN_CENTER);
        gtk_widget_set_valign(over, GTK_ALIGN_CENTER);
        gtk_overlay_add_overlay(GTK_OVERLAY(stage), over);
    }
    gtk_label_set_justify(GTK_LABEL(error_), GTK_JUSTIFY_CENTER);
    gtk_label_set_lines(GTK_LABEL(error_), 10);
    gtk_label_set_wrap(GTK_LABEL(info_), TRUE);
    gtk_widget_add_css_class(info_, "velmo-photo-info");
    GtkGesture* click = gtk_gesture_click_new();
    click_ = click;
    g_signal_connect(click, "pressed", G_CALLBACK(pressed), this);
    gtk_widget_add_controller(stage, GTK_EVENT_CONTROLLER(click));
    gtk_box_append(GTK_BOX(root_), stage);
    gtk_box_append(GTK_BOX(root_), info_);
    gtk_widget_set_halign(segments_.widget(), GTK_ALIGN_CENTER);
    gtk_box_append(GTK_BOX(root_), segments_.widget());
}

SlideshowView::~SlideshowView() {
    // The gesture calls back with this object, and the widgets may outlive it.
    g_signal_handlers_disconnect_by_data(click_, this);
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void SlideshowView::pressed(GtkGestureClick* /*gesture*/, int presses, double /*x*/, double /*y*/,
                            gpointer self) {
    auto* view = static_cast<SlideshowView*>(self);
    auto screen = view->screen_.lock();
    auto* pictures = dynamic_cast<ui::SlideshowContent*>(screen.get());
    if (!pictures)
        return;
    // GTK counts presses within a run, so a double click reports 1 and then 2: it taps once and
    // then zooms, and a third press does nothing.
    if (presses == 1)
        pictures->tapPictures();
    else if (presses == 2)
        pictures->doubleTapPictures();
}

void SlideshowView::update() {
    auto screen = screen_.lock();
    auto* pictures = dynamic_cast<ui::SlideshowContent*>(screen.get());
    if (!pictures)
        return;
    ui::SlideshowState state = pictures->slideshowState();
    const ui::SlideshowPage* current = nullptr;
    // The current page is matched by page number; if several match, the last one wins, and if none
    // match, current stays null.
    for (const auto& page : state.pages) {
        if (page.page == state.currentPage)
            current = &page;
    }
    std::shared_ptr<const std::string> bytes = current ? current->picture : nullptr;
    // Comparing the shared pointers rather than the bytes means the picture is decoded only when
    // the page hands over a new buffer; a null picture clears the paintable.
    if (bytes != shown_) {
        shown_ = bytes;
        GdkTexture* texture = nullptr;
        if (bytes) {
            GBytes* data = g_bytes_new(bytes->data(), bytes->size());
            // Bytes that do not decode give a null texture, which leaves the picture empty.
            texture = gdk_texture_new_from_bytes(data, nullptr);
            g_bytes_unref(data);
        }
        gtk_picture_set_paintable(GTK_PICTURE(picture_), GDK_PAINTABLE(texture));
        if (texture)
            g_object_unref(texture);
    }
    // The spinner is started only while it is visible and stopped when it hides.
    bool loading = current && current->loading;
    gtk_widget_set_visible(spinner_, loading);
    if (loading)
        gtk_spinner_start(GTK_SPINNER(spinner_));
    else
        gtk_spinner_stop(GTK_SPINNER(spinner_));
    bool failed = current && current->errorText;
    gtk_widget_set_visible(error_, failed);
    if (failed)
        gtk_label_set_text(GTK_LABEL(error_), current->errorText->c_str());
    gtk_label_set_text(GTK_LABEL(info_), state.infoText.c_str());
    // The info label hides when the panel is off or has no text, and the buttons hide in full
    // screen.
    gtk_widget_set_visible(info_, state.infoPanelShown && !state.infoText.empty());
    segments_.update();
    gtk_widget_set_visible(segments_.widget(), !state.fullScreen);
}

}  // namespace velmo::platform
