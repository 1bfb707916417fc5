/*
 * Shows a PictureContent screen as an overlay of pictures with a row of buttons below it. update
 * keeps one GtkPicture per layer the content names, reusing widgets between calls, and a click on
 * the overlay becomes the content's pictureTapped. The view holds its own reference to the root
 * box and gives it up in the destructor after disconnecting the gesture.
 */
#include "platform/gtk/GtkPictureStack.h"

#include "platform/Platform.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/PictureContent.h"

namespace velmo::platform {

PictureStack::PictureStack(std::weak_ptr<ui::ViewController> screen)
    : screen_(screen),
      root_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)))),
      layers_(gtk_overlay_new()),
      buttons_(screen) {
    gtk_widget_set_vexpand(layers_, TRUE);
    gtk_widget_set_hexpand(layers_, TRUE);
    gtk_box_append(GTK_BOX(root_), layers_);
    gtk_box_append(GTK_BOX(root_), buttons_.widget());
    gtk_widget_set_halign(buttons_.widget(), GTK_ALIGN_CENTER);
    GtkGesture* click = gtk_gesture_click_new();
    // The handler fires on "released", so a tap counts when the button comes up. The pictures are
    // made non-targetable, which lets clicks reach this controller on the overlay.
    g_signal_connect(click, "released", G_CALLBACK(pressed), this);
    gtk_widget_add_controller(layers_, GTK_EVENT_CONTROLLER(click));
}

PictureStack::~PictureStack() {
    // The gesture goes with the overlay; it must not call into this view.
    GListModel* controllers = gtk_widget_observe_controllers(layers_);
    // g_list_model_get_item returns a new reference, hence the unref of each item after
    // disconnecting the handlers tied to this view.
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        gpointer controller = g_list_model_get_item(controllers, i);
        g_signal_handlers_disconnect_by_data(controller, this);
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    // Detaching first lets any parent drop its reference, so the unref below releases the last one
    // the view holds.
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void PictureStack::update() {
    auto screen = screen_.lock();
    auto* content = dynamic_cast<ui::PictureContent*>(screen.get());
    if (!content)
        return;
    std::vector<std::string> layers = content->pictureLayers();
    // Pictures are reloaded only when the layer list changes; the buttons are updated on every
    // call.
    if (layers != shown_) {
        // Widgets are only ever added, never removed. The first becomes the overlay's main child,
        // which sets its size, and later ones stack above it. Going from three layers to two hides
        // the third.
        while (pictures_.size() < layers.size()) {
            GtkWidget* picture = gtk_picture_new();
            gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_CONTAIN);
            gtk_widget_set_can_target(picture, FALSE);
            if (pictures_.empty())
                gtk_overlay_set_child(GTK_OVERLAY(layers_), picture);
            else
                gtk_overlay_add_overlay(GTK_OVERLAY(layers_), picture);
            pictures_.push_back(picture);
        }
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            // A layer missing from the bundle leaves its picture empty and hidden instead of
            // failing.
            auto path = i < layers.size()
                            ? Platform::current().bundle().pathForResource(layers[i], "")
                            : std::nullopt;
            gtk_picture_set_filename(GTK_PICTURE(pictures_[i]), path ? path->c_str() : nullptr);
            gtk_widget_set_visible(pictures_[i], path.has_value());
        }
        shown_ = std::move(layers);
        // Screen readers hear the page by the screen's title.
        gtk_accessible_update_property(GTK_ACCESSIBLE(layers_), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       screen->title.c_str(), -1);
    }
    buttons_.update();
}

void PictureStack::pressed(GtkGestureClick*, int, double, double, gpointer self) {
    auto* view = static_cast<PictureStack*>(self);
    auto screen = view->screen_.lock();
    if (auto* content = dynamic_cast<ui::PictureContent*>(screen.get()))
        content->pictureTapped();
}

}  // namespace velmo::platform
