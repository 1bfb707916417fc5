/*
 * Shows the screen's article bar model as a header over a clipped fixed strip of card buttons.
 * reload() rebuilds the cards from the model, update() applies highlight and opacity and calls
 * place(), which computes every card's x from an offset. Clicks, wheel steps and touchpad drags
 * are all reported to the model; any scroll animation it starts is ended at once, then update()
 * draws the result. The width comes from a sizer's resize signal and reaches the model on an idle
 * callback. The model is looked up afresh through the weak screen each time, so handlers do
 * nothing once it is gone.
 */
#include "platform/gtk/GtkArticleBar.h"

#include <cmath>

#include "platform/gtk/GtkListStyle.h"
#include "platform/gtk/GtkThumbnails.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ArticleBarContent.h"

namespace velmo::platform {
namespace {

constexpr const char* kCardIndexKey = "velmo-card-index";

// Null when the screen is gone, has no list content, or the list has no bar; every caller returns
// early on null.
ui::ArticleBarContent* articleBarOf(const std::weak_ptr<ui::ViewController>& screen) {
    auto shown = screen.lock();
    auto* list = shown ? shown->listContent() : nullptr;
    return list ? list->articleBar() : nullptr;
}

}  // namespace

ArticleBar::ArticleBar(std::weak_ptr<ui::ViewController> screen, Thumbnails& thumbnails)
    : screen_(std::move(screen)), thumbnails_(thumbnails) {
    // Sunk and held so the bar survives reparenting; the destructor detaches it and drops this
    // reference.
    root_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)));
    gtk_widget_add_css_class(root_, "velmo-article-bar");
    header_ = gtkwidgets::label("", "velmo-list-header");
    gtk_box_append(GTK_BOX(root_), header_);
    strip_ = gtk_fixed_new();
    gtk_widget_set_size_request(strip_, -1, static_cast<int>(ui::ArticleBarContent::kBarHeight));
    // A scrolled window that never scrolls clips the strip and keeps its
    // width (the cards' extent) from widening the window.
    GtkWidget* clip = gtk_scrolled_window_new();
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_NEVER);
    gtk_widget_set_hexpand(clip, TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(clip), strip_);
    gtk_box_append(GTK_BOX(root_), clip);

    // On the strip, the controller takes both axes, so a vertical wheel also moves the cards.
    GtkEventController* scroll = gtk_event_controller_scroll_new(
        static_cast<GtkEventControllerScrollFlags>(GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES));
    g_signal_connect(scroll, "scroll-begin", G_CALLBACK(&ArticleBar::scrollBegan), this);
    g_signal_connect(scroll, "scroll", G_CALLBACK(&ArticleBar::scrolled), this);
    g_signal_connect(scroll, "scroll-end", G_CALLBACK(&ArticleBar::scrollEnded), this);
    gtk_widget_add_controller(strip_, scroll);
    // The bar learns its width from a zero-high area as wide as the strip.
    GtkWidget* sizer = gtk_drawing_area_new();
    gtk_widget_set_hexpand(sizer, TRUE);
    gtk_widget_set_size_request(sizer, -1, 1);
    g_signal_connect(sizer, "resize", G_CALLBACK(&ArticleBar::laidOut), this);
    gtkwidgets::decorative(sizer);
    gtk_box_append(GTK_BOX(root_), sizer);
    gtk_widget_set_visible(root_, FALSE);
}

ArticleBar::~ArticleBar() {
    // A pending idle move would otherwise run on a freed bar.
    if (relayout_ != 0)
        g_source_remove(relayout_);
    // Every picture given to thumbnails_.show goes to Thumbnails::forget before it is dropped,
    // here and in reload().
    for (GtkWidget* picture : pictures_)
        Thumbnails::forget(GTK_PICTURE(picture));
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

void ArticleBar::reload() {
    for (GtkWidget* picture : pictures_)
        Thumbnails::forget(GTK_PICTURE(picture));
    for (GtkWidget* card : cards_)
        gtk_fixed_remove(GTK_FIXED(strip_), card);
    cards_.clear();
    pictures_.clear();
    auto* bar = articleBarOf(screen_);
    const bool shown = bar && bar->barShown();
    gtk_widget_set_visible(root_, shown);
    if (!shown)
        return;
    // The model hears the known width before its item width and cards are read; before the first
    // resize it keeps its own.
    if (laidOutWidth_ > 0)
        bar->barLaidOut(laidOutWidth_);
    auto screen = screen_.lock();
    auto* list = screen ? screen->listContent() : nullptr;
    gtk_label_set_text(GTK_LABEL(header_), bar->barHeaderText().c_str());
    const int width = static_cast<int>(bar->barItemWidth());
    const auto cards = bar->barCards();
    for (std::size_t index = 0; index < cards.size(); ++index) {
        const auto& card = cards[index];
        GtkWidget* button = gtk_button_new();
        gtk_widget_add_css_class(button, "flat");
        gtk_widget_add_css_class(button, "velmo-bar-card");
        gtk_widget_set_size_request(button, width,
                                    static_cast<int>(ui::ArticleBarContent::kBarHeight));
        GtkWidget* content = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* picture = gtk_picture_new();
        gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_COVER);
        gtk_box_append(GTK_BOX(content), gtkwidgets::fixedFrame(picture, 64, 48));
        if (!card.thumbnailURL.empty())
            thumbnails_.show(card.thumbnailURL, GTK_PICTURE(picture), list);
        pictures_.push_back(picture);
        std::string text = card.title;
        // Both marks can apply: a read dot goes in front of the play mark, as "● ▶ title"; the
        // accessible name stays the plain title.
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
        gtkwidgets::accessibleName(button, card.title);
        gtkwidgets::decorative(picture);
        // The card's position in the model's list, read back in cardClicked.
        g_object_set_data(G_OBJECT(button), kCardIndexKey,
                          GINT_TO_POINTER(static_cast<int>(index)));
        g_signal_connect(button, "clicked", G_CALLBACK(&ArticleBar::cardClicked), this);
        // Every card starts at the origin; update() then moves it through place().
        gtk_fixed_put(GTK_FIXED(strip_), button, 0, 0);
        cards_.push_back(button);
    }
    update();
}

void ArticleBar::update() {
    auto* bar = articleBarOf(screen_);
    if (!bar || !bar->barShown() || cards_.empty())
        return;
    const auto selected = bar->barSelectedCard();
    const auto highlighted = bar->barHighlightedCard();
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        const int card = static_cast<int>(index);
        // Only the highlighted card gets the accent class; the selected one is fully opaque, the
        // others at 0.75.
        if (highlighted == card)
            gtk_widget_add_css_class(cards_[index], "suggested-action");
        else
            gtk_widget_remove_css_class(cards_[index], "suggested-action");
        gtk_widget_set_opacity(cards_[index], selected == card ? 1.0 : 0.75);
    }
    place(bar->barOffset());
}

void ArticleBar::place(double offset) {
    auto* bar = articleBarOf(screen_);
    if (!bar)
        return;
    // Card r starts at the side margin plus r slots, less the offset: at its
    // rest offset its centre is on the pivot, the middle of the bar.
    const double width = laidOutWidth_ > 0 ? laidOutWidth_ : 320;
    const double slot = bar->barItemWidth() + bar->barSeparatorWidth();
    const double side = std::trunc(std::floor(width / 2) - std::floor(bar->barItemWidth() / 2));
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        gtk_fixed_move(GTK_FIXED(strip_), cards_[index],
                       side + static_cast<double>(index) * slot - offset, 0);
    }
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
    auto* view = static_cast<ArticleBar*>(self);
    auto* bar = articleBarOf(view->screen_);
    if (!bar)
        return;
    view->dragging_ = true;
    // The drag starts from the model's offset and accumulates raw deltas; the model hears nothing
    // until the drag ends.
    view->dragOffset_ = bar->barOffset();
    bar->barDragBegan();
}

gboolean ArticleBar::scrolled(GtkEventControllerScroll* controller, double dx, double dy,
                              gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    auto* bar = articleBarOf(view->screen_);
    if (!bar)
        return FALSE;
    if (view->dragging_) {
        // A touchpad moves the strip with the fingers.
        view->dragOffset_ += dx != 0 ? dx : dy;
        view->place(view->dragOffset_);
        return TRUE;
    }
    // A wheel step moves one card.
    const double step = dx != 0 ? dx : dy;
    // A non-wheel scroll outside a drag returns FALSE so the event goes on to other handlers.
    if (step == 0 || gtk_event_controller_scroll_get_unit(controller) != GDK_SCROLL_UNIT_WHEEL)
        return FALSE;
    // No selection counts as card 0, so a forward step selects card 1; a step past either end is
    // swallowed and nothing moves.
    const int current = bar->barSelectedCard().value_or(0);
    const int next = current + (step > 0 ? 1 : -1);
    if (next < 0 || next >= static_cast<int>(view->cards_.size()))
        return TRUE;
    bar->barCardTapped(next);
    if (bar->barAnimating())
        bar->barScrollAnimationEnded();
    view->update();
    return TRUE;
}

void ArticleBar::scrollEnded(GtkEventControllerScroll*, gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    auto* bar = articleBarOf(view->screen_);
    if (!bar || !view->dragging_)
        return;
    view->dragging_ = false;
    // The model gets the final offset and decides where the strip comes to rest.
    bar->barDragEnded(view->dragOffset_, false);
    if (bar->barAnimating())
        bar->barScrollAnimationEnded();
    view->update();
}

void ArticleBar::laidOut(GtkDrawingArea*, int width, int, gpointer self) {
    auto* view = static_cast<ArticleBar*>(self);
    // Zero and unchanged widths schedule nothing.
    if (width <= 0 || width == view->laidOutWidth_)
        return;
    view->laidOutWidth_ = width;
    // Cards move on the next turn: moving them while the window lays out
    // would leave the strip without an allocation for this frame.
    if (view->relayout_ == 0) {
        // One idle at a time: further resizes before it runs only change laidOutWidth_, and the
        // idle passes on the latest.
        view->relayout_ = g_idle_add(
            [](gpointer data) {
                auto* bar = static_cast<ArticleBar*>(data);
                bar->relayout_ = 0;
                if (auto* model = articleBarOf(bar->screen_)) {
                    model->barLaidOut(bar->laidOutWidth_);
                    bar->update();
                }
                return G_SOURCE_REMOVE;
            },
            view);
    }
}

}  // namespace velmo::platform
