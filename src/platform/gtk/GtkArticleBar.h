#pragma once

// The article bar above a story list on the desktop: a horizontal strip of
// cards (thumbnail, title, unread dot, video mark) placed where the bar's
// model says, scrolled to its offset. A click on a card goes to the model,
// which scrolls another card to the centre or opens the centred one; a
// touchpad scroll ends by snapping to the card under the centre. Main
// thread only.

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
    static void scrollEnded(GtkEventControllerScroll*, gpointer self);
    static void laidOut(GtkDrawingArea*, int width, int height, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    Thumbnails& thumbnails_;
    GtkWidget* root_;  // header over the strip
    GtkWidget* header_;
    GtkWidget* scroller_;
    GtkWidget* strip_;
    std::vector<GtkWidget*> cards_;
    std::vector<GtkWidget*> pictures_;
    int laidOutWidth_ = 0;
};

}  // namespace velmo::platform
