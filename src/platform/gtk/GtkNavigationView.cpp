// A navigation stack: a header bar with the top screen's title and a back
// button, over a stack holding the widget of every screen in it.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gtk/GtkScreenHost.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/NavigationController.h"

namespace velmo::platform {
namespace {

// Longer titles of the screen below make a plain "Back" button.
constexpr std::size_t kBackTitleLength = 16;

// Draws a NavigationController as a header bar above a GtkStack holding one page per screen in the
// controller's stack.
class NavigationView : public ScreenView {
  public:
    // The bar is a center box with the back button at the start and the ellipsized title in the
    // middle; the stack expands to take the rest of the box.
    explicit NavigationView(const std::shared_ptr<ui::ViewController>& screen)
        : ScreenView(screen, gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)) {
        bar_ = gtk_center_box_new();
        gtk_widget_add_css_class(bar_, "velmo-navigation-bar");
        back_ = gtk_button_new_with_label("Back");
        gtk_widget_add_css_class(back_, "velmo-back");
        g_signal_connect(back_, "clicked", G_CALLBACK(&NavigationView::backClicked), this);
        title_ = gtk_label_new("");
        gtk_widget_add_css_class(title_, "velmo-title");
        gtk_label_set_ellipsize(GTK_LABEL(title_), PANGO_ELLIPSIZE_END);
        gtk_center_box_set_start_widget(GTK_CENTER_BOX(bar_), back_);
        gtk_center_box_set_center_widget(GTK_CENTER_BOX(bar_), title_);
        stack_ = gtk_stack_new();
        gtk_stack_set_transition_duration(GTK_STACK(stack_), 200);
        gtk_widget_set_vexpand(stack_, TRUE);
        gtk_widget_set_hexpand(stack_, TRUE);
        gtk_box_append(GTK_BOX(root_), bar_);
        gtk_box_append(GTK_BOX(root_), stack_);
    }

    // Disconnecting keeps a click that arrives after destruction from calling backClicked with a
    // dangling pointer.
    ~NavigationView() override { g_signal_handlers_disconnect_by_data(back_, this); }

    // Rebuilds the pages from the controller on every call: each screen's widget is moved into the
    // stack if it is not already there, and pages ends up in the controller's order, top last.
    void update(GtkScreenHost& host) override {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen());
        if (!nav)
            return;
        const auto& stack = nav->viewControllers();
        std::vector<GtkWidget*> pages;
        for (const auto& screen : stack) {
            GtkWidget* page = host.viewFor(screen).widget();
            if (gtk_widget_get_parent(page) != stack_) {
                // A GTK widget has only one parent, so a page shown elsewhere must be detached
                // before the stack can take it.
                gtkwidgets::detach(page);
                gtk_stack_add_child(GTK_STACK(stack_), page);
            }
            pages.push_back(page);
        }
        // Pages of screens that left the stack go.
        std::vector<GtkWidget*> gone;
        // Stale children are collected first and removed after the top changes, because removing
        // during the sibling walk would break the iteration.
        for (GtkWidget* child = gtk_widget_get_first_child(stack_); child;
             child = gtk_widget_get_next_sibling(child)) {
            if (std::find(pages.begin(), pages.end(), child) == pages.end())
                gone.push_back(child);
        }

        GtkWidget* top = pages.empty() ? nullptr : pages.back();
        if (top && top != shownTop_) {
            auto transition = GTK_STACK_TRANSITION_TYPE_NONE;
            if (host.lastChangeAnimated() && shownTop_) {
                // Depth picks the direction: a push from 2 to 3 screens gives 3 >= 2 and slides
                // left, a pop from 3 to 2 slides right, and swapping the top at the same depth
                // also slides left. The first page shown, or an unanimated change, switches with
                // no transition.
                transition = pages.size() >= shownDepth_ ? GTK_STACK_TRANSITION_TYPE_SLIDE_LEFT
                                                         : GTK_STACK_TRANSITION_TYPE_SLIDE_RIGHT;
            }
            gtk_stack_set_transition_type(GTK_STACK(stack_), transition);
            gtk_stack_set_visible_child(GTK_STACK(stack_), top);
        }
        for (GtkWidget* child : gone)
            gtk_stack_remove(GTK_STACK(stack_), child);
        // The page and depth just shown are what the next update compares against.
        shownTop_ = top;
        shownDepth_ = pages.size();

        gtk_widget_set_visible(bar_, !nav->navigationBarHidden());
        auto topScreen = nav->topViewController();
        gtk_label_set_text(GTK_LABEL(title_), topScreen ? topScreen->title.c_str() : "");
        gtk_widget_set_visible(back_, stack.size() > 1);
        if (stack.size() > 1) {
            // Named after the screen below, unless its title (a story's) is
            // too long for a button.
            const std::string& previous = stack[stack.size() - 2]->title;
            // Sizes are counted in bytes, not characters: a previous title "Sections" gives "‹
            // Sections", while a long headline or an empty title gives "‹ Back". The accessible
            // name still carries the full title.
            const bool named = !previous.empty() && previous.size() <= kBackTitleLength;
            std::string caption = "‹ " + (named ? previous : std::string("Back"));
            gtk_button_set_label(GTK_BUTTON(back_), caption.c_str());
            gtkwidgets::accessibleName(
                back_,
                "Back to " + (previous.empty() ? std::string("the previous screen") : previous));
        }
    }

  private:
    // Pops with animation; the bar itself is only redrawn by a later update.
    static void backClicked(GtkButton*, gpointer self) {
        auto* view = static_cast<NavigationView*>(self);
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(view->screen()))
            nav->popViewController(true);
    }

    GtkWidget* bar_;
    GtkWidget* back_;
    GtkWidget* title_;
    GtkWidget* stack_;
    GtkWidget* shownTop_ = nullptr;
    std::size_t shownDepth_ = 0;
};

}  // namespace

// Callers see only the ScreenView interface; the class stays private to this file.
std::unique_ptr<ScreenView> makeNavigationView(const std::shared_ptr<ui::ViewController>& screen) {
    return std::make_unique<NavigationView>(screen);
}

}  // namespace velmo::platform
