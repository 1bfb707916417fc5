#include "platform/gtk/GtkListView.h"

#include "platform/gtk/GtkThumbnails.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {
namespace {

GtkWidget* bannerSlot() {
    GtkWidget* slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_add_css_class(slot, "velmo-ad");
    // As wide as the row: a fixed 320 plus the row's padding would widen a
    // phone-sized window.
    gtk_widget_set_size_request(slot, -1, 50);
    gtk_widget_set_hexpand(slot, TRUE);
    GtkWidget* caption = gtk_label_new("Advertisement");
    gtk_widget_set_vexpand(caption, TRUE);
    gtk_widget_add_css_class(caption, "dim-label");
    gtk_box_append(GTK_BOX(slot), caption);
    return slot;
}

// A row that is not one of the list's own: a turning spinner with a text,
// shown while a streaming control's request is under way.
GtkWidget* controlRow(const char* text) {
    GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_halign(line, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(line, "velmo-streaming");
    GtkWidget* spinner = gtk_spinner_new();
    gtk_spinner_start(GTK_SPINNER(spinner));
    gtk_box_append(GTK_BOX(line), spinner);
    gtk_box_append(GTK_BOX(line), gtkwidgets::label(text, "dim-label"));
    GtkWidget* row = gtk_list_box_row_new();
    gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), line);
    gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), FALSE);
    return row;
}

// Where a control row sits in the positions of the list rows.
constexpr std::pair<int, int> kControlPosition{-1, -1};

}  // namespace

ListView::ListView(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails)
    : screen_(std::move(screen)), thumbnails_(thumbnails) {
    scroller_ = GTK_WIDGET(g_object_ref_sink(gtk_scrolled_window_new()));
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller_), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_widget_set_vexpand(scroller_, TRUE);
    gtk_widget_set_hexpand(scroller_, TRUE);
    box_ = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(box_), GTK_SELECTION_NONE);
    gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(box_), TRUE);
    gtk_widget_add_css_class(box_, "velmo-list");
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller_), box_);
    g_signal_connect(box_, "row-activated", G_CALLBACK(&ListView::rowActivated), this);
    g_signal_connect(scroller_, "edge-reached", G_CALLBACK(&ListView::edgeReached), this);
    g_signal_connect(scroller_, "edge-overshot", G_CALLBACK(&ListView::edgeOvershot), this);
}

ListView::~ListView() {
    g_signal_handlers_disconnect_by_data(box_, this);
    g_signal_handlers_disconnect_by_data(scroller_, this);
    gtkwidgets::detach(scroller_);
    g_object_unref(scroller_);
}

void ListView::reload(ui::ListContent& list) {
    while (GtkWidget* row = gtk_widget_get_first_child(box_))
        gtk_list_box_remove(GTK_LIST_BOX(box_), row);
    positions_.clear();
    if (list.pullToRefreshControl().animating) {
        gtk_list_box_append(GTK_LIST_BOX(box_), controlRow("Refreshing\u2026"));
        positions_.push_back(kControlPosition);
    }
    for (int section = 0; section < list.numberOfSections(); ++section) {
        for (int index = 0; index < list.numberOfRows(section); ++index) {
            ui::RowInfo info = list.rowInfo(section, index);
            GtkWidget* row = gtk_list_box_row_new();
            if (info.isAd) {
                gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), bannerSlot());
                gtk_list_box_row_set_activatable(GTK_LIST_BOX_ROW(row), FALSE);
            } else {
                GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
                gtk_widget_add_css_class(line, "velmo-row");
                if (!info.thumbnailURL.empty()) {
                    GtkWidget* picture = gtk_picture_new();
                    gtk_widget_set_size_request(picture, 72, 54);
                    gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_COVER);
                    gtk_box_append(GTK_BOX(line), picture);
                    thumbnails_.show(info.thumbnailURL, GTK_PICTURE(picture));
                }
                GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
                gtk_widget_set_hexpand(texts, TRUE);
                gtk_box_append(GTK_BOX(texts),
                               gtkwidgets::label(info.title.c_str(), "velmo-row-title"));
                if (!info.subtitle.empty())
                    gtk_box_append(GTK_BOX(texts),
                                   gtkwidgets::label(info.subtitle.c_str(), "dim-label"));
                gtk_box_append(GTK_BOX(line), texts);
                gtk_list_box_row_set_child(GTK_LIST_BOX_ROW(row), line);
            }
            gtk_list_box_append(GTK_LIST_BOX(box_), row);
            positions_.emplace_back(section, index);
        }
    }
    const auto more = list.infiniteScrollingControl();
    if (more.visible && more.animating) {
        gtk_list_box_append(GTK_LIST_BOX(box_), controlRow("Loading\u2026"));
        positions_.push_back(kControlPosition);
    }
}

void ListView::rowActivated(GtkListBox*, GtkListBoxRow* row, gpointer self) {
    auto* view = static_cast<ListView*>(self);
    int index = gtk_list_box_row_get_index(row);
    if (index < 0 || static_cast<std::size_t>(index) >= view->positions_.size())
        return;
    auto [section, position] = view->positions_[static_cast<std::size_t>(index)];
    // The list may have changed since the rows were built: check again.
    auto screen = view->screen_.lock();
    auto* list = screen ? screen->listContent() : nullptr;
    if (!list || section < 0 || section >= list->numberOfSections() ||
        position >= list->numberOfRows(section))
        return;
    list->didSelectRow(section, position);
}

void ListView::edgeReached(GtkScrolledWindow*, GtkPositionType position, gpointer self) {
    if (position != GTK_POS_BOTTOM)
        return;
    auto screen = static_cast<ListView*>(self)->screen_.lock();
    if (auto* list = screen ? screen->listContent() : nullptr)
        list->scrolledToEnd();
}

void ListView::edgeOvershot(GtkScrolledWindow*, GtkPositionType position, gpointer self) {
    if (position != GTK_POS_TOP)
        return;
    auto screen = static_cast<ListView*>(self)->screen_.lock();
    if (auto* list = screen ? screen->listContent() : nullptr)
        list->pullToRefresh();
}

}  // namespace velmo::platform
