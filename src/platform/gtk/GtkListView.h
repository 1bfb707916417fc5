#pragma once

// A screen's list (ui::ListContent) as a scrolling list: each row as its
// list's formatter dresses it (height, text lines and their colours, read
// rows faded, the unread dot; title, subtitle and thumbnail for plain rows),
// ad rows as their banner cells (what the ad kits put in them), a spinner row above or below while
// a streaming control's request is under way, the list's header and colours, and the article bar
// above the rows for lists that have one. Taps, reaching the end and pulling past the top go to the
// list.
//
// The rows are a GtkListView: only the rows in sight (and a few around them)
// have widgets, recycled as the list scrolls, and a row is asked for its
// look only when it is bound, so a list of thousands of rows builds and
// scrolls in bounded time, formats only what is in sight and asks for the
// thumbnails in sight.

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/ListContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::platform {

class ArticleBar;
class ListStyle;
class Thumbnails;

class ListView {
  public:
    ListView(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    GtkWidget* widget() const { return root_; }
    // Takes the rows from the list again.
    void reload(ui::ListContent& list);
    // Scrolls to the fraction (0 the top, 1 the end) of the list's height.
    void scrollTo(double fraction);

    // One line of the shown list: a row of the list (section and index), or
    // a streaming control's spinner row (section -1). The row's look is
    // asked for when the line is bound.
    struct Line {
        int section = -1;
        int row = -1;
        std::string controlText;
    };

    // The line the keyboard's focus is on; none when the focus is elsewhere.
    std::optional<Line> focusedLine() const;

  private:
    static void setupLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void bindLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void unbindLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void lineActivated(GtkListView*, guint position, gpointer self);
    static void scrolled(GtkAdjustment*, gpointer self);
    static void edgeReached(GtkScrolledWindow*, GtkPositionType position, gpointer self);
    static void edgeOvershot(GtkScrolledWindow*, GtkPositionType position, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    Thumbnails& thumbnails_;
    GtkWidget* root_;  // the article bar and the header over the rows
    GtkWidget* header_;
    GtkWidget* scroller_;
    std::unique_ptr<ArticleBar> bar_;
    std::unique_ptr<ListStyle> style_;
    GtkStringList* model_;  // one (empty) item per line: only its position counts
    GtkListItemFactory* factory_;
    std::vector<Line> lines_;
    // The list items bound now (the rows near the screen): a reload binds
    // them again in place rather than have GTK build their widgets anew.
    std::unordered_set<GtkListItem*> bound_;
};

}  // namespace velmo::platform
