/*
 * Mirrors a ui::View tree into GTK widgets. The default constructor draws into its own GtkFixed;
 * the other constructor places widgets as overlays on a given GtkOverlay. show() picks the view,
 * plus a web view to leave out, and starts a timer that calls refresh every 200 ms. refresh
 * compares a signature string of the tree and rebuilds the widgets only when it changed. redraw
 * clears the previous widgets and walks the tree through drawTree and place. A process-wide list
 * of drawn pieces lets isDrawn tell whether any drawing currently shows a view on a mapped widget.
 */
#include "platform/gtk/GtkAdView.h"

#include <algorithm>
#include <cmath>

#include "platform/gtk/GtkWebView.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {
namespace {

// How often a drawing looks at its view (milliseconds).
constexpr guint kAdViewLookInterval = 200;

// Every piece drawn now, of every drawing: what isDrawn() answers from.
struct AdViewDrawnPiece {
    // Raw pointers. The entry is removed in clear() before its widget leaves the drawing.
    const ui::View* view;
    GtkWidget* widget;
};
std::vector<AdViewDrawnPiece>& adViewDrawnPieces() {
    static std::vector<AdViewDrawnPiece> pieces;
    return pieces;
}

// A web view counts only when it is not the one to leave out. A view whose only content is that
// web view draws nothing.
bool adViewHoldsAd(const ui::View& view, const WebView* skip) {
    if (view.webView() && view.webView().get() != skip)
        return true;
    return view.image().has_value() || view.text().has_value();
}

void adViewTapped(GtkGestureClick*, int, double, double, gpointer data) {
    // The weak pointer makes a tap after the view is gone do nothing. It is deleted by the destroy
    // notify attached in drawTree.
    auto* weak = static_cast<std::weak_ptr<ui::View>*>(data);
    if (auto view = weak->lock())
        view->tap();
}

}  // namespace

AdViewDrawing::AdViewDrawing() {
    // Sinking the floating reference gives the drawing its own reference. The destructor drops it
    // after detaching the widget.
    fixed_ = GTK_WIDGET(g_object_ref_sink(gtk_fixed_new()));
    gtk_widget_add_css_class(fixed_, "velmo-ad-view");
    gtk_widget_set_halign(fixed_, GTK_ALIGN_CENTER);
}

AdViewDrawing::AdViewDrawing(GtkOverlay* overlay) : overlay_(overlay) {}

AdViewDrawing::~AdViewDrawing() {
    if (timer_)
        g_source_remove(timer_);
    clear();
    if (fixed_) {
        gtkwidgets::detach(fixed_);
        g_object_unref(fixed_);
    }
}

// The timer keeps running until show(nullptr) or the destructor removes it.
gboolean AdViewDrawing::tick(gpointer self) {
    static_cast<AdViewDrawing*>(self)->refresh();
    return G_SOURCE_CONTINUE;
}

void AdViewDrawing::show(std::shared_ptr<ui::View> view, const WebView* skip) {
    // Showing the same view with the same web view to leave out only refreshes, so nothing is
    // redrawn unless the signature changed.
    if (view && view == view_.lock() && skip == skip_) {
        refresh();
        return;
    }
    view_ = view;
    skip_ = skip;
    // Emptying the stored signature makes the refresh below redraw the new view.
    shownSignature_.clear();
    // Only a drawing with a view looks at it.
    if (view && !timer_)
        timer_ = g_timeout_add(kAdViewLookInterval, &AdViewDrawing::tick, this);
    if (!view && timer_) {
        g_source_remove(timer_);
        timer_ = 0;
    }
    if (!view) {
        clear();
        // A size request of -1 returns the container to its natural size.
        if (fixed_)
            gtk_widget_set_size_request(fixed_, -1, -1);
        return;
    }
    refresh();
}

void AdViewDrawing::refresh() {
    std::string now = signature();
    if (now == shownSignature_)
        return;
    shownSignature_ = std::move(now);
    redraw();
}

// What the tree holds, as far as drawing goes.
std::string AdViewDrawing::signature() const {
    auto root = view_.lock();
    if (!root)
        return {};
    std::string out;
    auto visit = [&](auto&& self, const ui::View& view) -> void {
        const ui::Rect& frame = view.frame();
        out += std::to_string(reinterpret_cast<std::uintptr_t>(&view)) + ":" +
               std::to_string(view.contentGeneration()) + ":" + (view.isHidden() ? "h" : "s") +
               std::to_string(std::lround(view.alpha() * 20)) + ":" +
               std::to_string(std::lround(frame.x)) + "," + std::to_string(std::lround(frame.y)) +
               "," + std::to_string(std::lround(frame.width)) + "," +
               std::to_string(std::lround(frame.height)) + ":" +
               std::to_string(reinterpret_cast<std::uintptr_t>(view.webView().get())) +
               (view.image() ? view.image()->path : "") + (view.text() ? *view.text() : "") +
               (view.isTappable() ? "t" : "") + "[";
        for (const auto& child : view.subviews())
            self(self, *child);
        out += "]";
    };
    visit(visit, *root);
    return out;
}

void AdViewDrawing::clear() {
    auto& drawn = adViewDrawnPieces();
    for (const Piece& piece : pieces_) {
        std::erase_if(drawn, [&](const auto& each) { return each.widget == piece.widget; });
        if (fixed_) {
            // Only widgets still parented to this drawing's container are removed from it.
            if (gtk_widget_get_parent(piece.widget) == fixed_)
                gtk_fixed_remove(GTK_FIXED(fixed_), piece.widget);
        } else if (overlay_ && gtk_widget_get_parent(piece.widget) == GTK_WIDGET(overlay_)) {
            gtk_overlay_remove_overlay(overlay_, piece.widget);
        }
    }
    pieces_.clear();
}

void AdViewDrawing::redraw() {
    clear();
    auto root = view_.lock();
    if (!root)
        return;
    if (fixed_) {
        // As high as the view; as wide as what it shows, so a view of the
        // device's width never widens a window of that width.
        const ui::Rect& frame = root->frame();
        // The width request stays -1; only the height follows the view.
        gtk_widget_set_size_request(fixed_, -1,
                                    frame.height > 0 ? static_cast<int>(frame.height) : -1);
    }
    // place() measures right and bottom distances against this size.
    rootSize_ = root->frame().size();
    drawTree(root, 0, 0, true, 0);
}

void AdViewDrawing::drawTree(const std::shared_ptr<ui::View>& view, double x, double y, bool top,
                             unsigned anchor) {
    // Returning before the children also leaves out the whole hidden subtree.
    if (view->isHidden())
        return;
    const ui::Rect& frame = view->frame();
    // The drawn view itself sits at the drawing's origin.
    if (!top) {
        x += frame.x;
        y += frame.y;
        // A view kept against an edge of the drawn view stays there when
        // the window's area differs from the model's.
        if (anchor == 0)
            anchor = view->autoresizingMask();
    }
    const ui::Rect at{x, y, frame.width, frame.height};
    if (adViewHoldsAd(*view, skip_)) {
        GtkWidget* widget = nullptr;
        // A web view's existing widget is moved here rather than copied. Any other kind of web
        // view yields no widget.
        if (auto* web = dynamic_cast<GtkWebView*>(view->webView().get());
            web && view->webView().get() != skip_) {
            widget = web->widget();
            gtkwidgets::detach(widget);
        } else if (view->image()) {
            widget = gtk_picture_new_for_filename(view->image()->path.c_str());
            gtk_picture_set_content_fit(GTK_PICTURE(widget), GTK_CONTENT_FIT_CONTAIN);
            gtk_widget_add_css_class(widget, "velmo-ad-image");
            gtkwidgets::accessibleName(widget, "Advertisement");
        } else if (view->text()) {
            widget = gtkwidgets::label(view->text()->c_str(), "velmo-ad-text");
            gtk_label_set_xalign(GTK_LABEL(widget), 0.5f);
        }
        if (widget) {
            gtk_widget_set_opacity(widget, view->alpha());
            // Views with a web view get no tap gesture; their clicks go through the page.
            if (view->isTappable() && !view->webView()) {
                GtkGesture* click = gtk_gesture_click_new();
                g_signal_connect_data(
                    click, "released", G_CALLBACK(adViewTapped), new std::weak_ptr<ui::View>(view),
                    [](gpointer data, GClosure*) {
                        delete static_cast<std::weak_ptr<ui::View>*>(data);
                    },
                    GConnectFlags(0));
                gtk_widget_add_controller(widget, GTK_EVENT_CONTROLLER(click));
                gtk_widget_set_cursor_from_name(widget, "pointer");
            }
            place(widget, at, anchor);
            pieces_.push_back({widget, view});
            adViewDrawnPieces().push_back({view.get(), widget});
        }
    }
    for (const auto& child : view->subviews())
        drawTree(child, x, y, false, anchor);
}

void AdViewDrawing::place(GtkWidget* widget, const ui::Rect& at, unsigned anchor) {
    // A side of zero or less asks for the widget's natural size.
    gtk_widget_set_size_request(widget, at.width > 0 ? static_cast<int>(at.width) : -1,
                                at.height > 0 ? static_cast<int>(at.height) : -1);
    // Every margin is reset first, since a moved web view widget may keep margins from an earlier
    // overlay placement.
    for (auto* margin : {&gtk_widget_set_margin_start, &gtk_widget_set_margin_end,
                         &gtk_widget_set_margin_top, &gtk_widget_set_margin_bottom})
        margin(widget, 0);
    if (fixed_) {
        gtk_widget_set_halign(widget, GTK_ALIGN_FILL);
        gtk_widget_set_valign(widget, GTK_ALIGN_FILL);
        // Negative positions are clamped to the container's origin.
        gtk_fixed_put(GTK_FIXED(fixed_), widget, std::max(0.0, at.x), std::max(0.0, at.y));
        return;
    }
    // On the overlay: placed by its margins from the edge it keeps to, the
    // rest of the overlay free.
    namespace flags = ui::autoresizing;
    // Keeping to the right edge needs a flexible left margin and a fixed width. For example, in a
    // 320-wide root a 50-wide widget at x=270 gets an end margin of 0 and stays against the right
    // edge of a wider overlay.
    const bool right = (anchor & flags::kFlexibleLeftMargin) && !(anchor & flags::kFlexibleWidth);
    const bool bottom = (anchor & flags::kFlexibleTopMargin) && !(anchor & flags::kFlexibleHeight);
    const int left = static_cast<int>(std::max(0.0, at.x));
    const int top = static_cast<int>(std::max(0.0, at.y));
    const int fromRight = static_cast<int>(std::max(0.0, rootSize_.width - at.x - at.width));
    const int fromBottom = static_cast<int>(std::max(0.0, rootSize_.height - at.y - at.height));
    gtk_widget_set_halign(widget, right ? GTK_ALIGN_END : GTK_ALIGN_START);
    gtk_widget_set_valign(widget, bottom ? GTK_ALIGN_END : GTK_ALIGN_START);
    if (right)
        gtk_widget_set_margin_end(widget, fromRight);
    else
        gtk_widget_set_margin_start(widget, left);
    if (bottom)
        gtk_widget_set_margin_bottom(widget, fromBottom);
    else
        gtk_widget_set_margin_top(widget, top);
    gtk_overlay_add_overlay(overlay_, widget);
}

bool AdViewDrawing::isDrawn(const ui::View& view) {
    for (const auto& piece : adViewDrawnPieces()) {
        // A piece counts only while its widget is mapped, so a drawing in an unshown window
        // answers false.
        if (piece.view == &view && gtk_widget_get_mapped(piece.widget))
            return true;
    }
    return false;
}

}  // namespace velmo::platform
