/*
 * Shows an interstitial ad in a layer over the window's overlay, driven by polling rather than
 * events. A 200 ms timer calls update(), which asks the Kits callback for the current kits and
 * looks for an interstitial kit that is showing. When one is found, the layer is put on the
 * overlay, focused, and draws the kit's attached view; when none is found, the layer comes off and
 * the drawing is cleared. A click on the close button, Escape, and pressDrawnCloseButton all go
 * through pressClose, which tells the kit and updates at once rather than waiting for the next
 * tick.
 */
#include "platform/gtk/GtkInterstitialView.h"

#include "platform/gtk/GtkAdView.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {

InterstitialView::InterstitialView(GtkOverlay* overlay, Kits kits)
    : overlay_(overlay), kits_(std::move(kits)) {
    drawing_ = std::make_unique<AdViewDrawing>();
    GtkWidget* ad = drawing_->widget();
    gtk_widget_set_halign(ad, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(ad, GTK_ALIGN_CENTER);

    close_ = gtk_button_new_with_label("Close");
    gtk_widget_set_name(close_, "interstitial-close");
    gtkwidgets::accessibleName(close_, "Close the advertisement");
    gtk_widget_set_halign(close_, GTK_ALIGN_END);
    gtk_widget_set_valign(close_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(close_, 8);
    gtk_widget_set_margin_end(close_, 8);
    gtk_widget_set_visible(close_, FALSE);
    g_signal_connect(close_, "clicked", G_CALLBACK(&InterstitialView::closeClicked), this);

    // Sinking gives layer_ an owned reference, so taking it off the overlay never destroys it and
    // it can be put back later.
    layer_ = GTK_WIDGET(g_object_ref_sink(gtk_overlay_new()));
    gtk_widget_set_name(layer_, "interstitial");
    gtk_widget_add_css_class(layer_, "velmo-interstitial");
    gtk_widget_set_focusable(layer_, TRUE);
    gtkwidgets::accessibleName(layer_, "Advertisement");
    gtk_overlay_set_child(GTK_OVERLAY(layer_), ad);
    gtk_overlay_add_overlay(GTK_OVERLAY(layer_), close_);
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(&InterstitialView::keyPressed), this);
    gtk_widget_add_controller(layer_, keys);
    // Five checks a second; the source stays alive until the destructor removes it.
    timer_ = g_timeout_add(200, &InterstitialView::tick, this);
}

InterstitialView::~InterstitialView() {
    // The timer is removed first so tick never runs on a destroyed object.
    if (timer_)
        g_source_remove(timer_);
    g_signal_handlers_disconnect_by_data(close_, this);
    // The layer is removed only while it is on this overlay; otherwise it is already off.
    if (gtk_widget_get_parent(layer_) == GTK_WIDGET(overlay_))
        gtk_overlay_remove_overlay(overlay_, layer_);
    // The drawing goes while the layer holding its widget still exists.
    drawing_.reset();
    g_object_unref(layer_);
}

gboolean InterstitialView::tick(gpointer self) {
    static_cast<InterstitialView*>(self)->update();
    return G_SOURCE_CONTINUE;
}

void InterstitialView::update() {
    std::shared_ptr<AdViewKit> showing;
    // When several kits report a showing interstitial, the last one in the returned order wins.
    for (const auto& kit : kits_()) {
        if (kit->kind() == AdKind::Interstitial && kit->isShowingInterstitial())
            showing = kit;
    }
    const bool onScreen = gtk_widget_get_parent(layer_) == GTK_WIDGET(overlay_);
    // Clearing closeShown_ here means the next interstitial's close button grabs focus again when
    // it appears.
    if (!showing) {
        shown_.reset();
        drawing_->show(nullptr);
        closeShown_ = false;
        gtk_widget_set_visible(close_, FALSE);
        if (onScreen)
            gtk_overlay_remove_overlay(overlay_, layer_);
        return;
    }
    shown_ = showing;
    drawing_->show(showing->attachedView());
    // Adding and focusing happen only on the transition onto the screen, so a showing ad does not
    // steal focus back on every tick.
    if (!onScreen) {
        gtk_overlay_add_overlay(overlay_, layer_);
        gtk_widget_grab_focus(layer_);
    }
    const bool close = showing->isCloseButtonVisible();
    gtk_widget_set_visible(close_, close);
    // The button takes the focus when it appears: the keyboard reaches it.
    if (close && !closeShown_)
        gtk_widget_grab_focus(close_);
    closeShown_ = close;
}

void InterstitialView::pressClose() {
    // A kit that has gone is skipped; the update then takes the layer down.
    if (auto kit = shown_.lock())
        kit->pressCloseButton();
    // Updating right after the press shows the kit's new state without waiting up to 200 ms.
    update();
}

bool InterstitialView::pressDrawnCloseButton() {
    // False when the last update hid the button, when the layer is not on screen (unmapped), or
    // when the button is insensitive.
    if (!closeShown_ || !gtk_widget_get_mapped(close_) || !gtk_widget_is_sensitive(close_))
        return false;
    // As a click does (a key's activation clicks after a short animation).
    g_signal_emit_by_name(close_, "clicked");
    return true;
}

bool InterstitialView::closeButtonFocused() const {
    return closeShown_ && gtk_widget_is_focus(close_);
}

void InterstitialView::closeClicked(GtkButton*, gpointer self) {
    static_cast<InterstitialView*>(self)->pressClose();
}

gboolean InterstitialView::keyPressed(GtkEventControllerKey*, guint key, guint, GdkModifierType,
                                      gpointer self) {
    auto* view = static_cast<InterstitialView*>(self);
    // Any other key, or Escape while no close button is shown, returns FALSE so the key travels on
    // to other handlers.
    if (key != GDK_KEY_Escape || !view->closeShown_)
        return FALSE;
    view->pressClose();
    return TRUE;
}

}  // namespace velmo::platform
