/*
 * Picks a view kind for each screen and gives every view a root widget that it sinks, holds, and
 * on destruction detaches and releases.
 */
#include "platform/gtk/GtkScreenViews.h"

#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/NavigationController.h"

namespace velmo::platform {

ScreenView::ScreenView(std::weak_ptr<ui::ViewController> screen, GtkWidget* root)
    : screen_(std::move(screen)), root_(GTK_WIDGET(g_object_ref_sink(root))) {}

ScreenView::~ScreenView() {
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

std::unique_ptr<ScreenView> makeScreenView(const std::shared_ptr<ui::ViewController>& screen) {
    // Navigation stacks are checked first, so a navigation screen that is loading still gets the
    // navigation view.
    if (std::dynamic_pointer_cast<ui::NavigationController>(screen))
        return makeNavigationView(screen);
    if (screen->loadingContent())
        return makeLoadingView(screen);
    return makeContentView(screen);
}

}  // namespace velmo::platform
