#pragma once

// A screen's list (ui::ListContent) as a scrolling list: title, subtitle and
// thumbnail per row, ad rows as banner slots, a spinner row above or below
// while a streaming control's request is under way. Taps, reaching the end
// and pulling past the top go to the list.

#include <gtk/gtk.h>

#include <memory>
#include <utility>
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
    // Rebuilds the rows from the list.
    void reload(ui::ListContent& list);

  private:
    static void rowActivated(GtkListBox*, GtkListBoxRow* row, gpointer self);
    static void edgeReached(GtkScrolledWindow*, GtkPositionType position, gpointer self);
    static void edgeOvershot(GtkScrolledWindow*, GtkPositionType position, gpointer self);

    std::weak_ptr<ui::ViewController> screen_;
    Thumbnails& thumbnails_;
    GtkWidget* scroller_;
    GtkWidget* box_;
    std::vector<std::pair<int, int>> positions_;  // section and row of each list row
};

}  // namespace velmo::platform
