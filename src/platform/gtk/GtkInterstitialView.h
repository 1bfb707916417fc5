#pragma once

// The interstitial on screen: over the whole window, the ad its kit put in
// its view and, once the kit shows it, the close button (focused when it
// appears, so Enter or Space presses it; Escape presses it too). Pressing
// it tells the kit, which tells the application. The layer looks at the
// kits a few times a second: showing and closing are the kits' own.

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/AdKit.h"

namespace velmo::platform {

class AdViewDrawing;

class InterstitialView {
  public:
    using Kits = std::function<std::vector<std::shared_ptr<AdViewKit>>()>;
    // The layer goes on the overlay (which outlives it).
    InterstitialView(GtkOverlay* overlay, Kits kits);
    ~InterstitialView();
    InterstitialView(const InterstitialView&) = delete;
    InterstitialView& operator=(const InterstitialView&) = delete;

    // Brings the layer in line with the kits now.
    void update();
    // The kit whose interstitial is shown; none.
    std::shared_ptr<AdViewKit> shown() const { return shown_.lock(); }
    // Clicks the drawn close button; false while none is shown.
    bool pressDrawnCloseButton();
    // Whether the close button is the window's focus widget.
    bool closeButtonFocused() const;

  private:
    static gboolean tick(gpointer self);
    static void closeClicked(GtkButton*, gpointer self);
    static gboolean keyPressed(GtkEventControllerKey*, guint key, guint, GdkModifierType,
                               gpointer self);
    void pressClose();

    GtkOverlay* overlay_;
    Kits kits_;
    GtkWidget* layer_;
    GtkWidget* close_;
    std::unique_ptr<AdViewDrawing> drawing_;
    std::weak_ptr<AdViewKit> shown_;
    bool closeShown_ = false;
    guint timer_ = 0;
};

}  // namespace velmo::platform
