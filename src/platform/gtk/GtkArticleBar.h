#pragma once

// The article bar above a story list on the desktop: a strip of cards
// (thumbnail, title, unread dot, video mark) each placed where the bar's
// model puts it at the model's offset. A click on a card goes to the model,
// which scrolls another card to the centre or opens the centred one; a
// touchpad scroll moves the strip and ends by snapping to the card under
// the centre; a wheel step moves one card. Main thread only.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace velmo::platform {

class Thumbnails;

class ArticleBar {
  public:
    ArticleBar(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails);
    ~ArticleBar();
    ArticleBar(const ArticleBar&) = delete;
    ArticleBar& operator=(const ArticleBar&) = delete;

    GtkWidget* widget() const { return root_; }
    // Builds the cards again from the screen's bar (hidden without one).
    void reload();
    // Follows the bar's offset, selection and highlight.
    void update();

  private:
    static void cardClicked(GtkButton* button, gpointer self);
    static void scrollBegan(GtkEventControllerScroll*, gpointer self);
    static gboolean scrolled(GtkEventControllerScroll*, double dx, double dy, gpointer self);
    static void scrollEnded(GtkEventControllerScroll*, gpointer self);
    // Places the cards at an offset of the strip.
    void place(double offset);
    static void laidOut(GtkDrawingArea*, int width, int height, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    Thumbnails& thumbnails_;
    GtkWidget* root_;  // header over the strip
    GtkWidget* header_;
    GtkWidget* strip_;  // a fixed layout, clipped
    std::vector<GtkWidget*> cards_;
    std::vector<GtkWidget*> pictures_;
    int laidOutWidth_ = 0;
    guint relayout_ = 0;  // the pending move after a change of width
    bool dragging_ = false;
    double dragOffset_ = 0;
};

}  // namespace velmo::platform
