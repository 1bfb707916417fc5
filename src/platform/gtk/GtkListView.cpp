#include "platform/gtk/GtkListView.h"

#include <algorithm>

#include "platform/gtk/GtkAdView.h"
#include "platform/gtk/GtkArticleBar.h"
#include "platform/gtk/GtkListStyle.h"
#include "platform/gtk/GtkThumbnails.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {
namespace {

constexpr const char* kLineWidgetsKey = "velmo-line";
// The position (plus one) of the line a child widget shows.
constexpr const char* kListViewLineKey = "velmo-line-position";

// The widgets of one recycled line: a story row, a banner slot or a
// streaming control's spinner row, one of them visible.
struct LineWidgets {
    GtkWidget* cell;
    GtkWidget* row;
    GtkWidget* picture;
    GtkWidget* pictureFrame;
    GtkWidget* dot;
    GtkWidget* title;
    GtkWidget* subtitle;
    GtkWidget* third;
    GtkWidget* textsFrame;
    GtkWidget* banner;
    // What the ad row's banner cell holds.
    std::unique_ptr<AdViewDrawing> ad;
    GtkWidget* control;
    GtkWidget* spinner;
    GtkWidget* controlText;
};

GtkWidget* bannerSlot(AdViewDrawing& ad) {
    GtkWidget* slot = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_add_css_class(slot, "velmo-ad");
    gtk_widget_set_size_request(slot, -1, 50);
    gtk_widget_set_hexpand(slot, TRUE);
    // The banner lies in a frame that asks for no width of its own: a
    // banner as wide as the device plus the slot's margins must not widen a
    // window of the device's width; what does not fit is cut off.
    GtkWidget* frame = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(frame), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_EXTERNAL);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(frame), TRUE);
    gtk_widget_set_hexpand(frame, TRUE);
    gtk_widget_set_vexpand(frame, TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(frame), ad.widget());
    gtk_box_append(GTK_BOX(slot), frame);
    return slot;
}

GtkWidget* makeLine(LineWidgets& widgets) {
    GtkWidget* cell = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    widgets.cell = cell;

    widgets.row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
    gtk_widget_add_css_class(widgets.row, "velmo-row");
    widgets.picture = gtk_picture_new();
    gtk_picture_set_content_fit(GTK_PICTURE(widgets.picture), GTK_CONTENT_FIT_COVER);
    widgets.pictureFrame = gtkwidgets::fixedFrame(widgets.picture, 72, 54);
    // The row's title says what the thumbnail shows.
    gtkwidgets::decorative(widgets.pictureFrame);
    gtk_box_append(GTK_BOX(widgets.row), widgets.pictureFrame);
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_widget_set_hexpand(texts, TRUE);
    gtk_widget_set_valign(texts, GTK_ALIGN_CENTER);
    widgets.title = gtkwidgets::label("", "velmo-row-title");
    widgets.subtitle = gtkwidgets::label("", "dim-label");
    widgets.third = gtkwidgets::label("", "dim-label");
    gtk_box_append(GTK_BOX(texts), widgets.title);
    gtk_box_append(GTK_BOX(texts), widgets.subtitle);
    gtk_box_append(GTK_BOX(texts), widgets.third);
    // The texts lie in a frame of the row's height: the list measures the
    // frame, and the labels are laid out once, at the width they get,
    // rather than measured for every width the list asks about.
    widgets.textsFrame = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(widgets.textsFrame), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_EXTERNAL);
    gtk_widget_set_hexpand(widgets.textsFrame, TRUE);
    // A frame that only clips takes no keyboard focus.
    gtk_widget_set_can_focus(widgets.textsFrame, FALSE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(widgets.textsFrame), texts);
    gtk_box_append(GTK_BOX(widgets.row), widgets.textsFrame);
    // The unread dot, on the right of the texts.
    widgets.dot = gtk_label_new("");
    gtk_widget_set_valign(widgets.dot, GTK_ALIGN_START);
    gtk_box_append(GTK_BOX(widgets.row), widgets.dot);
    gtk_box_append(GTK_BOX(cell), widgets.row);

    widgets.ad = std::make_unique<AdViewDrawing>();
    widgets.banner = bannerSlot(*widgets.ad);
    gtk_box_append(GTK_BOX(cell), widgets.banner);

    widgets.control = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_widget_set_halign(widgets.control, GTK_ALIGN_CENTER);
    gtk_widget_add_css_class(widgets.control, "velmo-streaming");
    widgets.spinner = gtk_spinner_new();
    gtkwidgets::accessibleName(widgets.spinner, "Loading stories");
    widgets.controlText = gtkwidgets::label("", "dim-label");
    gtk_box_append(GTK_BOX(widgets.control), widgets.spinner);
    gtk_box_append(GTK_BOX(widgets.control), widgets.controlText);
    gtk_box_append(GTK_BOX(cell), widgets.control);
    return cell;
}

// A text line in its colour and size, or hidden.
void showRowLine(GtkWidget* label, const ui::RowLine* line, bool bold) {
    gtk_widget_set_visible(label, line != nullptr);
    if (!line)
        return;
    gtk_label_set_markup(GTK_LABEL(label),
                         ListStyle::markup(line->text, line->color, line->fontSize, bold).c_str());
    gtk_label_set_lines(GTK_LABEL(label), line->numberOfLines > 0 ? line->numberOfLines : -1);
    gtk_label_set_ellipsize(GTK_LABEL(label),
                            line->numberOfLines > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    const float align = line->alignment == "right"    ? 1.0f
                        : line->alignment == "center" ? 0.5f
                                                      : 0.0f;
    gtk_label_set_xalign(GTK_LABEL(label), align);
}

void showPlainText(GtkWidget* label, const std::string& text) {
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
    gtk_label_set_lines(GTK_LABEL(label), -1);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_NONE);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_widget_set_visible(label, !text.empty());
}

LineWidgets* widgetsOf(GtkListItem* item) {
    GtkWidget* cell = gtk_list_item_get_child(item);
    return cell ? static_cast<LineWidgets*>(g_object_get_data(G_OBJECT(cell), kLineWidgetsKey))
                : nullptr;
}

}  // namespace

ListView::ListView(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails)
    : screen_(std::move(screen)), thumbnails_(thumbnails) {
    style_ = std::make_unique<ListStyle>();
    root_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
    gtk_widget_add_css_class(root_, style_->cssClass().c_str());
    gtk_widget_set_vexpand(root_, TRUE);
    gtk_widget_set_hexpand(root_, TRUE);
    bar_ = std::make_unique<ArticleBar>(screen_, thumbnails_);
    gtk_box_append(GTK_BOX(root_), bar_->widget());
    header_ = gtkwidgets::label("", "velmo-list-header");
    gtk_widget_set_visible(header_, FALSE);
    gtk_box_append(GTK_BOX(root_), header_);
    scroller_ = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller_), GTK_POLICY_NEVER,
                                   GTK_POLICY_AUTOMATIC);
    gtk_widget_set_vexpand(scroller_, TRUE);
    gtk_widget_set_hexpand(scroller_, TRUE);

    model_ = gtk_string_list_new(nullptr);
    factory_ = gtk_signal_list_item_factory_new();
    g_signal_connect(factory_, "setup", G_CALLBACK(&ListView::setupLine), this);
    g_signal_connect(factory_, "bind", G_CALLBACK(&ListView::bindLine), this);
    g_signal_connect(factory_, "unbind", G_CALLBACK(&ListView::unbindLine), this);
    // The list view takes a selection model (which takes a reference on
    // the model) and a reference on the factory; ours stay ours.
    GtkSelectionModel* selection =
        GTK_SELECTION_MODEL(gtk_no_selection_new(G_LIST_MODEL(g_object_ref(model_))));
    GtkWidget* list = gtk_list_view_new(selection, GTK_LIST_ITEM_FACTORY(g_object_ref(factory_)));
    gtk_list_view_set_single_click_activate(GTK_LIST_VIEW(list), TRUE);
    gtkwidgets::accessibleName(list, "Stories");
    gtk_widget_add_css_class(list, "velmo-list");
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller_), list);
    g_signal_connect(list, "activate", G_CALLBACK(&ListView::lineActivated), this);
    g_signal_connect(scroller_, "edge-reached", G_CALLBACK(&ListView::edgeReached), this);
    g_signal_connect(scroller_, "edge-overshot", G_CALLBACK(&ListView::edgeOvershot), this);
    // Scrolling closes a row's open swipe menu.
    g_signal_connect(gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_)),
                     "value-changed", G_CALLBACK(&ListView::scrolled), this);
    gtk_box_append(GTK_BOX(root_), scroller_);
}

ListView::~ListView() {
    g_signal_handlers_disconnect_by_data(factory_, this);
    if (GtkWidget* list = gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(scroller_)))
        g_signal_handlers_disconnect_by_data(list, this);
    g_signal_handlers_disconnect_by_data(scroller_, this);
    g_signal_handlers_disconnect_by_data(
        gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_)), this);
    bar_.reset();
    gtkwidgets::detach(root_);
    g_object_unref(root_);
    g_object_unref(factory_);
    g_object_unref(model_);
}

void ListView::reload(ui::ListContent& list) {
    std::vector<Line> lines;
    auto controlLine = [&lines](const char* text) {
        Line line;
        line.controlText = text;
        lines.push_back(std::move(line));
    };
    if (list.pullToRefreshControl().animating)
        controlLine("Refreshing\u2026");
    for (int section = 0; section < list.numberOfSections(); ++section) {
        for (int index = 0; index < list.numberOfRows(section); ++index) {
            Line line;
            line.section = section;
            line.row = index;
            lines.push_back(std::move(line));
        }
    }
    const auto more = list.infiniteScrollingControl();
    if (more.visible && more.animating)
        controlLine("Loading\u2026");

    // Every line may have changed, where the reader had scrolled to. Only
    // the difference in length reaches the model (replacing every item
    // would make GTK tear down and build again the widgets of every row on
    // screen); the rows on screen are then bound again in place.
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_));
    double scrolled = gtk_adjustment_get_value(adjustment);
    lines_ = std::move(lines);
    const ui::ListLook look = list.listLook();
    style_->apply(look);
    gtk_label_set_text(GTK_LABEL(header_), look.headerText.c_str());
    gtk_widget_set_visible(header_, look.headerHeight > 0 && !look.headerText.empty());
    bar_->reload();
    const guint had = g_list_model_get_n_items(G_LIST_MODEL(model_));
    const auto has = static_cast<guint>(lines_.size());
    if (has > had) {
        std::vector<const char*> added(has - had, "");
        added.push_back(nullptr);
        gtk_string_list_splice(model_, had, 0, added.data());
    } else if (has < had) {
        gtk_string_list_splice(model_, has, had - has, nullptr);
    }
    // Binding may change what is bound (a row's look asks for a thumbnail):
    // walk a copy.
    const std::vector<GtkListItem*> onScreen(bound_.begin(), bound_.end());
    for (GtkListItem* item : onScreen) {
        if (!bound_.contains(item))
            continue;
        unbindLine(nullptr, item, this);
        bindLine(nullptr, item, this);
    }
    gtk_adjustment_set_value(adjustment, scrolled);
}

void ListView::scrollTo(double fraction) {
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller_));
    double range = gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    gtk_adjustment_set_value(adjustment, gtk_adjustment_get_lower(adjustment) +
                                             std::clamp(fraction, 0.0, 1.0) * std::max(range, 0.0));
}

void ListView::setupLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer) {
    auto* widgets = new LineWidgets;
    GtkWidget* cell = makeLine(*widgets);
    g_object_set_data_full(G_OBJECT(cell), kLineWidgetsKey, widgets,
                           [](gpointer data) { delete static_cast<LineWidgets*>(data); });
    gtk_list_item_set_child(item, cell);
}

void ListView::bindLine(GtkSignalListItemFactory*, GtkListItem* item, gpointer self) {
    auto* view = static_cast<ListView*>(self);
    view->bound_.insert(item);
    LineWidgets* widgets = widgetsOf(item);
    guint position = gtk_list_item_get_position(item);
    if (!widgets || position >= view->lines_.size())
        return;
    const Line& line = view->lines_[position];
    // Where the keyboard's focus is, for focusedLine().
    g_object_set_data(G_OBJECT(gtk_list_item_get_child(item)), kListViewLineKey,
                      GUINT_TO_POINTER(position + 1));
    auto screen = view->screen_.lock();
    auto* list = screen ? screen->listContent() : nullptr;
    bool control = line.section < 0;
    // The list may have changed since the lines were taken: a row it no
    // longer has shows nothing.
    ui::RowInfo info;
    if (!control && list && line.section < list->numberOfSections() &&
        line.row < list->numberOfRows(line.section)) {
        info = list->rowInfo(line.section, line.row);
    }
    bool ad = !control && info.isAd;
    gtk_widget_set_visible(widgets->control, control);
    gtk_widget_set_visible(widgets->banner, ad);
    gtk_widget_set_visible(widgets->row, !control && !ad);
    gtk_list_item_set_activatable(item, !control && !ad && info.selectable);
    const double height = info.look ? info.look->height : -1;
    gtk_widget_set_size_request(widgets->cell, -1, height > 0 ? static_cast<int>(height) : -1);
    // A dressed row is as high as its formatter says; a plain row's texts
    // take the height they need.
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(widgets->textsFrame),
                                                     height <= 0);
    gtk_widget_set_size_request(widgets->textsFrame, -1,
                                height > 0 ? std::max(0, static_cast<int>(height) - 12) : -1);
    // The line the keyboard lands on reads as what it shows.
    if (GtkWidget* itemWidget = gtk_widget_get_parent(gtk_list_item_get_child(item))) {
        std::string name = control                                  ? line.controlText
                           : ad                                     ? std::string("Advertisement")
                           : info.look && !info.look->lines.empty() ? info.look->lines[0].text
                                                                    : info.title;
        if (info.look && info.look->isRead)
            name += ", read";
        gtkwidgets::accessibleName(itemWidget, name.empty() ? "Story" : name);
    }
    gtk_widget_set_opacity(widgets->row,
                           info.look && info.look->isRead ? info.look->readOpacity : 1);
    if (control) {
        widgets->ad->show(nullptr);
        gtk_label_set_text(GTK_LABEL(widgets->controlText), line.controlText.c_str());
        gtk_spinner_start(GTK_SPINNER(widgets->spinner));
        return;
    }
    // The banner cell asks for its banner as the row is shown.
    widgets->ad->show(ad && list ? list->adRowView(line.section, line.row) : nullptr);
    if (ad)
        return;
    if (info.look && !info.look->lines.empty()) {
        const auto& lines = info.look->lines;
        showRowLine(widgets->title, &lines[0], true);
        showRowLine(widgets->subtitle, lines.size() > 1 ? &lines[1] : nullptr, false);
        showRowLine(widgets->third, lines.size() > 2 ? &lines[2] : nullptr, false);
    } else {
        showPlainText(widgets->title, info.title);
        showPlainText(widgets->subtitle, info.subtitle);
        gtk_widget_set_visible(widgets->third, FALSE);
    }
    // The unread dot in the row's highlight colour (the section's).
    const bool dot = info.look && !info.look->readDotImage.empty();
    gtk_widget_set_visible(widgets->dot, dot);
    if (dot) {
        auto color = info.look->selectedOverlay;
        if (color)
            color->alpha = 1;
        gtk_label_set_markup(
            GTK_LABEL(widgets->dot),
            ListStyle::markup("\u25CF", color ? color : info.look->thumbnailBorder).c_str());
    }
    bool thumbnail = !info.thumbnailURL.empty() && (!info.look || info.look->thumbnailVisible);
    gtk_widget_set_visible(widgets->pictureFrame, thumbnail);
    if (thumbnail) {
        // The list's own pictures (the media cache's) when it has them.
        view->thumbnails_.show(info.thumbnailURL, GTK_PICTURE(widgets->picture), list);
    }
}

void ListView::unbindLine(GtkSignalListItemFactory* factory, GtkListItem* item, gpointer self) {
    static_cast<ListView*>(self)->bound_.erase(item);
    if (LineWidgets* widgets = widgetsOf(item)) {
        // A thumbnail still on its way is no longer wanted here.
        Thumbnails::forget(GTK_PICTURE(widgets->picture));
        // A row bound again in place keeps its banner drawn until the bind
        // says what it shows.
        if (factory)
            widgets->ad->show(nullptr);
        gtk_spinner_stop(GTK_SPINNER(widgets->spinner));
    }
}

std::optional<ListView::Line> ListView::focusedLine() const {
    GtkRoot* root = gtk_widget_get_root(root_);
    GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
    if (!focus || !gtk_widget_is_ancestor(focus, root_))
        return std::nullopt;
    // The focus is on a line's own item (the parent of our widgets) or
    // inside our widgets.
    std::vector<GtkWidget*> candidates{gtk_widget_get_first_child(focus)};
    for (GtkWidget* widget = focus; widget && widget != root_;
         widget = gtk_widget_get_parent(widget))
        candidates.push_back(widget);
    for (GtkWidget* widget : candidates) {
        auto position =
            widget ? GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), kListViewLineKey)) : 0u;
        if (position > 0 && position <= lines_.size())
            return lines_[position - 1];
    }
    return std::nullopt;
}

void ListView::lineActivated(GtkListView*, guint position, gpointer self) {
    auto* view = static_cast<ListView*>(self);
    if (position >= view->lines_.size())
        return;
    const Line& line = view->lines_[position];
    // The list may have changed since the lines were taken: check again.
    auto screen = view->screen_.lock();
    auto* list = screen ? screen->listContent() : nullptr;
    if (!list || line.section < 0 || line.section >= list->numberOfSections() ||
        line.row >= list->numberOfRows(line.section))
        return;
    list->didSelectRow(line.section, line.row);
}

void ListView::scrolled(GtkAdjustment*, gpointer self) {
    auto screen = static_cast<ListView*>(self)->screen_.lock();
    if (auto* list = screen ? screen->listContent() : nullptr)
        list->didScroll();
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
