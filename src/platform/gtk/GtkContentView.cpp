// Any other screen: its web view when it shows one (with the page's ads
// over it), else its list, else a movie player's video, else a slideshow's
// pictures, else its stacked pictures (the help pages), else its form, else
// its child screens side by side, else its title with the buttons it
// offers; with the screen's panel over it while it has one.

#include <memory>
#include <vector>

#include "platform/gtk/GtkAdView.h"
#include "platform/gtk/GtkButtonRow.h"
#include "platform/gtk/GtkFormView.h"
#include "platform/gtk/GtkListView.h"
#include "platform/gtk/GtkMoviePlayer.h"
#include "platform/gtk/GtkPictureStack.h"
#include "platform/gtk/GtkRadialMenuView.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkSlideshowView.h"
#include "platform/gtk/GtkWebView.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/FormContent.h"
#include "platform/ui/ListContent.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/PictureContent.h"
#include "platform/ui/RingMenuContent.h"
#include "platform/ui/SearchContent.h"
#include "platform/ui/SlideshowContent.h"

namespace velmo::platform {
namespace {

// A screen view whose root is an overlay: box_ is its main child and holds the chosen content,
// with the panel and any page ads laid over it. Subviews are created when first needed and kept
// across updates. Only the list view and the page ads are dropped once they are no longer wanted.
class ContentView : public ScreenView {
  public:
    explicit ContentView(const std::shared_ptr<ui::ViewController>& screen)
        : ScreenView(screen, gtk_overlay_new()), box_(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
        gtk_widget_add_css_class(box_, "velmo-screen");
        gtk_widget_set_hexpand(root_, TRUE);
        gtk_widget_set_vexpand(root_, TRUE);
        gtk_overlay_set_child(GTK_OVERLAY(root_), box_);
        // The panel is added as an overlay here, once; update() only shows, changes or hides it.
        gtk_overlay_add_overlay(GTK_OVERLAY(root_), panel_.widget());
    }

    // The branches are tried in order, and the first that matches decides what box_ shows, so a
    // screen with a web view shows it even when it also has a list.
    void update(GtkScreenHost& host) override {
        auto screen = this->screen();
        if (!screen)
            return;
        if (auto* web = dynamic_cast<GtkWebView*>(screen->frontWebView().get())) {
            show({web->widget()});
        } else if (dynamic_cast<ui::RingMenuContent*>(screen.get())) {
            if (!radial_)
                radial_ = std::make_unique<RadialMenuView>(screen_);
            radial_->update();
            show({radial_->widget()});
        } else if (auto* list = screen->listContent()) {
            // fresh marks a first build, so the reload below fills a new view even when the host
            // reports nothing new.
            bool fresh = !list_;
            if (fresh)
                list_ = std::make_unique<ListView>(screen_, host.thumbnails());
            // A list screen's own buttons (the settings' back and sounds)
            // above its rows.
            if (dynamic_cast<ui::ButtonContent*>(screen.get())) {
                if (!listButtons_)
                    listButtons_ = std::make_unique<ButtonRow>(screen_);
                listButtons_->update();
                show({listButtons_->widget(), list_->widget()});
                // show() sets every widget to expand, so the strip's vertical expansion is turned
                // off afterwards to leave the height to the list.
                gtk_widget_set_vexpand(listButtons_->widget(), FALSE);
            } else {
                show({list_->widget()});
            }
            if (fresh || host.hasNewContent(*screen))
                list_->reload(*list);
        } else if (auto* movie = dynamic_cast<ui::MoviePlayerViewController*>(screen.get());
                   movie && dynamic_cast<GtkMoviePlayer*>(&movie->moviePlayer())) {
            // The video over the player's buttons (Done, Play or Pause).
            auto& player = static_cast<GtkMoviePlayer&>(movie->moviePlayer());
            // This branch is taken only for a player that is a GtkMoviePlayer; any other player
            // falls through to the checks below.
            if (!playerButtons_)
                playerButtons_ = std::make_unique<ButtonRow>(screen_);
            playerButtons_->update();
            show({player.widget(), playerButtons_->widget()});
            gtk_widget_set_vexpand(playerButtons_->widget(), FALSE);
        } else if (dynamic_cast<ui::SlideshowContent*>(screen.get())) {
            if (!slideshow_)
                slideshow_ = std::make_unique<SlideshowView>(screen_);
            slideshow_->update();
            show({slideshow_->widget()});
        } else if (dynamic_cast<ui::PictureContent*>(screen.get())) {
            if (!pictures_)
                pictures_ = std::make_unique<PictureStack>(screen_);
            pictures_->update();
            show({pictures_->widget()});
        } else if (dynamic_cast<ui::FormContent*>(screen.get())) {
            if (!form_)
                form_ = std::make_unique<FormView>(screen_);
            form_->update();
            show({form_->widget()});
        } else if (auto* search = dynamic_cast<ui::SearchContent*>(screen.get());
                   search && search->searchState()) {
            // The search screen: its status line over its results list.
            std::vector<GtkWidget*> widgets{searchStatus(*search->searchState())};
            // Null child screens are skipped; every other child adds the widget of the view the
            // host keeps for it.
            for (const auto& child : screen->childScreens()) {
                if (child)
                    widgets.push_back(host.viewFor(child).widget());
            }
            // box_ is shared by every branch, and the container branch may have made it
            // horizontal, so the search layout sets vertical explicitly.
            gtk_orientable_set_orientation(GTK_ORIENTABLE(box_), GTK_ORIENTATION_VERTICAL);
            show(widgets);
            // front() is the status line, which is always present, so the results below take the
            // extra height.
            gtk_widget_set_vexpand(widgets.front(), FALSE);
        } else if (auto children = screen->childScreens(); !children.empty()) {
            std::vector<GtkWidget*> widgets;
            // A container's own buttons (the main screen's logo, menu, saved
            // and search) go before its children, in a strip that scrolls
            // rather than widen the window.
            GtkWidget* header = nullptr;
            if (dynamic_cast<ui::ButtonContent*>(screen.get())) {
                if (!headerButtons_) {
                    headerButtons_ = std::make_unique<ButtonRow>(screen_);
                    // The scroller is sunk and owned here, so it survives clearBox() when another
                    // branch replaces the box's contents; the destructor drops that reference.
                    headerScroller_ = GTK_WIDGET(g_object_ref_sink(gtk_scrolled_window_new()));
                    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(headerScroller_),
                                                   GTK_POLICY_AUTOMATIC, GTK_POLICY_NEVER);
                    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(headerScroller_),
                                                  headerButtons_->widget());
                }
                headerButtons_->update();
                header = headerScroller_;
                widgets.push_back(header);
            }
            for (const auto& child : children) {
                if (child)
                    widgets.push_back(host.viewFor(child).widget());
            }
            // On a tablet the header and the children sit side by side; otherwise they stack.
            gtk_orientable_set_orientation(GTK_ORIENTABLE(box_), host.device().isTablet()
                                                                     ? GTK_ORIENTATION_HORIZONTAL
                                                                     : GTK_ORIENTATION_VERTICAL);
            show(widgets);
            if (header) {
                gtk_widget_set_vexpand(header, FALSE);
                // Stacked above the children when not on a tablet, the header spans the width;
                // beside them on a tablet it takes only its own width.
                gtk_widget_set_hexpand(header, !host.device().isTablet());
            }
        } else {
            // Its title, and the buttons it offers (the store sheet's).
            if (!placeholder_) {
                // Built once and sunk, so it outlives being cleared from box_; title_ and the
                // ButtonRow's box live inside it.
                placeholder_ =
                    GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 18)));
                gtk_widget_set_valign(placeholder_, GTK_ALIGN_CENTER);
                title_ = gtk_label_new("");
                gtk_widget_add_css_class(title_, "dim-label");
                gtk_box_append(GTK_BOX(placeholder_), title_);
                buttons_ = std::make_unique<ButtonRow>(screen_);
                gtk_box_append(GTK_BOX(placeholder_), buttons_->widget());
            }
            gtk_label_set_text(GTK_LABEL(title_), screen->title.c_str());
            buttons_->update();
            show({placeholder_});
        }
        // The list view is dropped only when the screen has no list content. A list hidden behind
        // a web view keeps its rows, and a later list starts with a new view and a reload.
        if (!screen->listContent())
            list_.reset();
        // A page's ads over its web view, where the page placed them.
        if (auto page = screen->pageView(); page && screen->frontWebView()) {
            if (!pageAds_)
                pageAds_ = std::make_unique<AdViewDrawing>(GTK_OVERLAY(root_));
            pageAds_->show(page, screen->frontWebView().get());
        } else {
            pageAds_.reset();
        }
        // Applied on every update, whichever branch ran, so the panel follows the screen's state.
        panel_.update(screen->panel());
    }

    // Null unless the screen currently keeps a list view.
    ListView* listView() override { return list_.get(); }

    // Each ref_sink taken for the scroller, placeholder and status line is matched by one unref
    // here, after the box is emptied and the owned subviews are destroyed.
    ~ContentView() override {
        // The web view's and child screens' widgets belong to others.
        gtkwidgets::clearBox(GTK_BOX(box_));
        pageAds_.reset();
        list_.reset();
        listButtons_.reset();
        radial_.reset();
        form_.reset();
        slideshow_.reset();
        pictures_.reset();
        playerButtons_.reset();
        buttons_.reset();
        headerButtons_.reset();
        if (headerScroller_)
            g_object_unref(headerScroller_);
        if (placeholder_)
            g_object_unref(placeholder_);
        if (status_)
            g_object_unref(status_);
    }

  private:
    // The line above the results: a spinner while searching, then the
    // count, or the terms nothing was found for.
    GtkWidget* searchStatus(const ui::SearchState& state) {
        // The status line is built and sunk once; later calls only change its text and its
        // spinner.
        if (!status_) {
            status_ = GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8)));
            gtk_widget_add_css_class(status_, "velmo-search-status");
            spinner_ = gtk_spinner_new();
            gtkwidgets::accessibleName(spinner_, "Searching");
            statusText_ = gtkwidgets::label("", "dim-label");
            gtk_box_append(GTK_BOX(status_), spinner_);
            gtk_box_append(GTK_BOX(status_), statusText_);
        }
        // Searching wins, then a results count, then the results label with the searched terms;
        // e.g. a label "No results for" with terms "cats" reads No results for “cats”.
        std::string text;
        if (state.searching)
            text = "Searching for \u201c" + state.fieldText + "\u201d\u2026";
        else if (state.resultsCount)
            text = *state.resultsCount;
        else if (state.resultsLabel)
            text = *state.resultsLabel + " \u201c" + state.searchedTerms.value_or("") + "\u201d";
        else
            text = "Type in the search field above and press Enter.";
        gtk_label_set_text(GTK_LABEL(statusText_), text.c_str());
        // The spinner is hidden as well as stopped when not searching, so only the text shows.
        gtk_widget_set_visible(spinner_, state.searching);
        if (state.searching)
            gtk_spinner_start(GTK_SPINNER(spinner_));
        else
            gtk_spinner_stop(GTK_SPINNER(spinner_));
        return status_;
    }

    // Puts exactly these widgets in the box, in order.
    void show(const std::vector<GtkWidget*>& widgets) {
        // Nothing is moved when the list is unchanged and every widget is still in box_. The
        // parent check matters because a shared widget, such as a child screen's view, may have
        // been placed elsewhere since.
        bool inPlace = widgets == shown_;
        for (GtkWidget* widget : widgets)
            inPlace = inPlace && gtk_widget_get_parent(widget) == box_;
        if (inPlace)
            return;
        gtkwidgets::clearBox(GTK_BOX(box_));
        for (GtkWidget* widget : widgets) {
            // A GTK widget may have only one parent, so each one is detached from any previous
            // container before it is appended.
            gtkwidgets::detach(widget);
            gtk_widget_set_hexpand(widget, TRUE);
            gtk_widget_set_vexpand(widget, TRUE);
            gtk_box_append(GTK_BOX(box_), widget);
        }
        // Kept by pointer only, for the comparison above.
        shown_ = widgets;
    }

    // Owned by the overlay root as its child.
    GtkWidget* box_;
    PanelView panel_;
    // Widgets last placed in box_, in order.
    std::vector<GtkWidget*> shown_;
    std::unique_ptr<ListView> list_;
    std::unique_ptr<AdViewDrawing> pageAds_;
    std::unique_ptr<ButtonRow> listButtons_;
    std::unique_ptr<RadialMenuView> radial_;
    std::unique_ptr<FormView> form_;
    std::unique_ptr<SlideshowView> slideshow_;
    std::unique_ptr<PictureStack> pictures_;
    std::unique_ptr<ButtonRow> playerButtons_;
    // Sunk references held by this view and released in the destructor; null until first needed.
    GtkWidget* placeholder_ = nullptr;
    GtkWidget* title_ = nullptr;
    std::unique_ptr<ButtonRow> buttons_;
    std::unique_ptr<ButtonRow> headerButtons_;
    GtkWidget* headerScroller_ = nullptr;
    GtkWidget* status_ = nullptr;
    GtkWidget* spinner_ = nullptr;
    GtkWidget* statusText_ = nullptr;
};

}  // namespace

// The only way to build a ContentView, since the class is local to this file.
std::unique_ptr<ScreenView> makeContentView(const std::shared_ptr<ui::ViewController>& screen) {
    return std::make_unique<ContentView>(screen);
}

}  // namespace velmo::platform
