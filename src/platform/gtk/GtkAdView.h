#pragma once

// What the ad kits put into a view of the screen model (ui::View), drawn:
// each shown view that holds an ad at its place under the drawn view, an
// image as a picture, a text as a label, rich media as the ad's web view;
// a tap on an image or text ad reaches the view's tap handler (the kit's
// tap()). Views the kit fills change without telling the screens, so the
// drawing looks at its view a few times a second and draws it anew when
// what it holds changed.
//
// Two ways to place the pieces: inside a fixed area of the drawing's own
// (list rows, the interstitial), or as pieces of an overlay the caller owns
// (a page's ads over its web view), each placed by margins so the rest of
// the page stays reachable under them.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace velmo::platform {

class AdViewDrawing {
  public:
    // A drawing in a fixed area of its own (widget()).
    AdViewDrawing();
    // A drawing whose pieces go on the overlay (which outlives the drawing).
    explicit AdViewDrawing(GtkOverlay* overlay);
    ~AdViewDrawing();
    AdViewDrawing(const AdViewDrawing&) = delete;
    AdViewDrawing& operator=(const AdViewDrawing&) = delete;

    // The fixed area; null for a drawing on an overlay.
    GtkWidget* widget() const { return fixed_; }
    // Draws this view from now on (none: nothing); `skip` is a web view
    // drawn elsewhere (the page's own).
    void show(std::shared_ptr<ui::View> view, const WebView* skip = nullptr);
    // Draws again if what the view holds changed since the last time.
    void refresh();

    // Whether the view holds an ad that is drawn on screen now (image,
    // text or web view), anywhere in the window.
    static bool isDrawn(const ui::View& view);

  private:
    struct Piece {
        GtkWidget* widget;
        std::weak_ptr<ui::View> view;
    };

    void redraw();
    void clear();
    // anchor: the resizing flags of the drawn view's child the view lies in.
    void drawTree(const std::shared_ptr<ui::View>& view, double x, double y, bool top,
                  unsigned anchor);
    void place(GtkWidget* widget, const ui::Rect& at, unsigned anchor);
    std::string signature() const;
    static gboolean tick(gpointer self);

    GtkWidget* fixed_ = nullptr;
    GtkOverlay* overlay_ = nullptr;
    std::weak_ptr<ui::View> view_;
    const WebView* skip_ = nullptr;
    std::string shownSignature_;
    Size rootSize_;
    std::vector<Piece> pieces_;
    guint timer_ = 0;
};

}  // namespace velmo::platform
