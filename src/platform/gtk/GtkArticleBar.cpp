#include "platform/gtk/GtkArticleBar.h"

#include "platform/gtk/GtkListStyle.h"
#include "platform/gtk/GtkThumbnails.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ArticleBarContent.h"

namespace velmo::platform {
namespace {

constexpr const char* kCardIndexKey = "velmo-card-index";

ui::ArticleBarContent* articleBarOf(const std::weak_ptr<ui::ViewController>& screen) {
    auto shown = screen.lock();
    auto* list = shown ? shown->listContent() : nullptr;
    return list ? list->articleBar() : nullptr;
}

}  // namespace

ArticleBar::ArticleBar(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails)
    : screen_(std::move(screen)), thumbnails_(thumbnails) {
    root_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
    gtk_widget_add_css_class(root_, "velmo-article-bar");
    header_ = gtkwidgets::label("", "velmo-list-header");
    gtk_box_append(GTK_BOX(root_), header_);
    scroller_ = gtk_scrolled_window_new();
    // The strip scrolls sideways only, without bars: the cards rest centred.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller_), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_NEVER);
    gtk_widget_set_size_request(scroller_, -1, static_cast<int>(ui::ArticleBarContent::kBarHeight));
    strip_ = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller_), strip_);
    gtk_box_append(GTK_BOX(root_), scroller_);

    GtkEventController* scroll = gtk_event_controller_scroll_new(
        static_cast<GtkEventControllerScrollFlags>(GTK_EVENT_CONTROLLER_SCROLL_HORIZONTAL));
    gtk_event_controller_set_propagation_phase(scroll, GTK_PHASE_CAPTURE);
    g_signal_connect(scroll, "scroll-begin", G_CALLBACK(&ArticleBar::scrollBegan), this);
    g_signal_connect(scroll, "scroll-end", G_CALLBACK(&ArticleBar::scrollEnded), this);
    gtk_widget_add_controller(scroller_, scroll);
    // The bar learns its width from the strip's allocation.
    GtkWidget* sizer = gtk_drawing_area_new();
    gtk_widget_set_hexpand(sizer, TRUE);
    gtk_widget_set_size_request(sizer, -1, 0);
    g_signal_connect(sizer, "resize", G_CALLBACK(&ArticleBar::laidOut), this);
    gtk_box_append(GTK_BOX(root_), sizer);
    gtk_widget_set_visible(root_, FALSE);
}

ArticleBar::~ArticleBar() {
    for (GtkWidget* picture : pictures_)
        Thumbnails::forget(GTK_PICTURE(picture));
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void ArticleBar::reload() {
    for (GtkWidget* picture : pictures_)
        Thumbnails::forget(GTK_PICTURE(picture));
    gtkwidgets::clearBox(GTK_BOX(strip_));
    cards_.clear();
    pictures_.clear();
    auto* bar = articleBarOf(screen_);
    const bool shown = bar && bar->barShown();
    gtk_widget_set_visible(root_, shown);
    if (!shown)
        return;
    if (laidOutWidth_ > 0)
        bar->barLaidOut(laidOutWidth_);
    auto screen = screen_.lock();
    auto* list = screen ? screen->listContent() : nullptr;
    gtk_label_set_text(GTK_LABEL(header_), bar->barHeaderText().c_str());
    const int width = static_cast<int>(bar->barItemWidth());
    const int gap = static_cast<int>(bar->barSeparatorWidth());
    const auto cards = bar->barCards();
    for (std::size_t index = 0; index < cards.size(); ++index) {
        const auto& card = cards[index];
        GtkWidget* button = gtk_button_new();
        gtk_widget_add_css_class(button, "flat");
        gtk_widget_add_css_class(button, "velmo-bar-card");
        gtk_widget_set_size_request(button, width,
                                    static_cast<int>(ui::ArticleBarContent::kBarHeight));
        gtk_widget_set_margin_end(button, gap);
        GtkWidget* content = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* picture = gtk_picture_new();
        gtk_widget_set_size_request(picture, 64, 48);
        gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_COVER);
        gtk_box_append(GTK_BOX(content), picture);
        if (!card.thumbnailURL.empty())
            thumbnails_.show(card.thumbnailURL, GTK_PICTURE(picture), list);
        pictures_.push_back(picture);
        std::string text = card.title;
        if (card.kind == "video")
            text = "\u25B6 " + text;
        if (card.look && !card.look->readDotImage.empty())
            text = "\u25CF " + text;
        GtkWidget* title = gtkwidgets::label(text.c_str(), "velmo-bar-title");
        gtk_label_set_lines(GTK_LABEL(title), 3);
        gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
        gtk_widget_set_hexpand(title, TRUE);
        gtk_box_append(GTK_BOX(content), title);
        gtk_button_set_child(GTK_BUTTON(button), content);
        g_object_set_data(G_OBJECT(button), kCardIndexKey,
                          GINT_TO_POINTER(static_cast<int>(index)));
        g_signal_connect(button, "clicked", G_CALLBACK(&ArticleBar::cardClicked), this);
        gtk_box_append(GTK_BOX(strip_), button);
        cards_.push_back(button);
    }
    update();
}

void ArticleBar::update() {
    auto* bar = articleBarOf(screen_);
    if (!bar || !bar->barShown() || cards_.empty())
        return;
    // The strip's margins put the first and last cards on the centre when
    // scrolled to their rest offsets (the model's side margin and width).
    const double width = laidOutWidth_ > 0 ? laidOutWidth_ : 320;
    const int itemWidth = static_cast<int>(bar->barItemWidth());
    const int side = static_cast<int>(width / 2) - itemWidth / 2;
    gtk_widget_set_margin_start(strip_, std::max(0, side));
    gtk_widget_set_margin_end(strip_, std::max(0, side));
    const auto selected = bar->barSelectedCard();
    const auto highlighted = bar->barHighlightedCard();
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        const int card = static_cast<int>(index);
        if (highlighted == card)
            gtk_widget_add_css_class(cards_[index], "suggested-action");
        else
            gtk_widget_remove_css_class(cards_[index], "suggested-action");
        gtk_widget_set_opacity(cards_[index], selected == card ? 1.0 : 0.8);
    }
    GtkAdjustment* adjustment = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scroller_));
    gtk_adjustment_set_value(adjustment, bar->barOffset());
}

void ArticleBar::cardClicked(GtkButton* button, gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    auto* bar = articleBarOf(view->screen_);
    if (!bar)
        return;
    bar->barCardTapped(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), kCardIndexKey)));
    // The move is drawn at once: the scroll the bar asked for has ended.
    if (bar->barAnimating())
        bar->barScrollAnimationEnded();
    view->update();
}

void ArticleBar::scrollBegan(GtkEventControllerScroll*, gpointer self) {
    if (auto* bar = articleBarOf(static_cast<ArticleBar*>(self)->screen_))
        bar->barDragBegan();
}

void ArticleBar::scrollEnded(GtkEventControllerScroll*, gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    auto* bar = articleBarOf(view->screen_);
    if (!bar)
        return;
    GtkAdjustment* adjustment =
        gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(view->scroller_));
    bar->barDragEnded(gtk_adjustment_get_value(adjustment), false);
    if (bar->barAnimating())
        bar->barScrollAnimationEnded();
    view->update();
}

void ArticleBar::laidOut(GtkDrawingArea*, int width, int, gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    if (width <= 0 || width == view->laidOutWidth_)
        return;
    view->laidOutWidth_ = width;
    if (auto* bar = articleBarOf(view->screen_)) {
        bar->barLaidOut(width);
        view->update();
    }
}

}  // namespace velmo::platform
