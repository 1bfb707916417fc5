#pragma once

// A screen's list (ui::ListContent) as a scrolling list: title, subtitle and
// thumbnail per row, ad rows as banner slots, a spinner row above or below
// while a streaming control's request is under way. Taps, reaching the end
// and pulling past the top go to the list.
//
// The rows are a GtkListView: only the rows in sight (and a few around them)
// have widgets, recycled as the list scrolls, so a list of thousands of rows
// builds and scrolls in bounded time and asks for the thumbnails in sight.

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ListContent.h"
#include "platform/ui/ViewController.h"

namespace velmo::platform {

class Thumbnails;

class ListView {
  public:
    ListView(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails);
    ~ListView();
    ListView(const ListView&) = delete;
    ListView& operator=(const ListView&) = delete;

    GtkWidget* widget() const { return scroller_; }
    // Takes the rows from the list again.
    void reload(ui::ListContent& list);
    // Scrolls to the fraction (0 the top, 1 the end) of the list's height.
    void scrollTo(double fraction);

    // One line of the shown list: a row of the list (section and index), or
    // a streaming control's spinner row (section -1).
    struct Line {
        int section = -1;
        int row = -1;
        ui::RowInfo info;
        std::string controlText;
    };

  private:
    static void setupLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void bindLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void unbindLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self);
    static void lineActivated(GtkListView*, guint position, gpointer self);
    static void edgeReached(GtkScrolledWindow*, GtkPositionType position, gpointer self);
    static void edgeOvershot(GtkScrolledWindow*, GtkPositionType position, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    Thumbnails& thumbnails_;
    GtkWidget* scroller_;
    GtkStringList* model_;  // one (empty) item per line: only its position counts
    GtkListItemFactory* factory_;
    std::vector<Line> lines_;
};

}  // namespace velmo::platform
