#pragma once

// The widgets of one screen of the model. A view renders what its screen
// holds (navigation stack, loading progress, web view, list, child screens)
// and forwards what the reader does (back, row taps, cancel) to the screen;
// it keeps no state of the application's.

#include <gtk/gtk.h>

#include <memory>

#include "platform/ui/ViewController.h"

namespace velmo::platform {

class GtkScreenHost;
class ListView;

class ScreenView {
  public:
    // Takes a reference on root.
    ScreenView(std::weak_ptr<ui::ViewController> screen, GtkWidget* root);
    virtual ~ScreenView();
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;

    GtkWidget* widget() const { return root_; }
    std::shared_ptr<ui::ViewController> screen() const { return screen_.lock(); }

    // Brings the widgets in line with the screen model.
    virtual void update(GtkScreenHost& host) = 0;
    // The list it shows, if any.
    virtual ListView* listView() { return nullptr; }

  protected:
    std::weak_ptr<ui::ViewController> screen_;
    GtkWidget* root_;
};

// The view for the kind of screen: a navigation stack, a loading screen, or
// any other screen (web view, list, child screens, or its title).
std::unique_ptr<ScreenView> makeScreenView(const std::shared_ptr<ui::ViewController>& screen);

std::unique_ptr<ScreenView> makeNavigationView(const std::shared_ptr<ui::ViewController>& screen);
std::unique_ptr<ScreenView> makeLoadingView(const std::shared_ptr<ui::ViewController>& screen);
std::unique_ptr<ScreenView> makeContentView(const std::shared_ptr<ui::ViewController>& screen);

}  // namespace velmo::platform
