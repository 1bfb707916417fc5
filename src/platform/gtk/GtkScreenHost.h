#pragma once

// The desktop screen host: one GTK window showing the screen model. Every
// change the model reports goes to a screen record (ui::ScreenRecord, as
// the headless host keeps it; the automation reads it) and the window is
// brought in line with the model on the next idle turn: the window's root
// screen fills it, each presented screen lies over it (full screen, or as a
// centred sheet on tablets), alerts are dialogs and action sheets menus.

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/Device.h"
#include "platform/gtk/GtkAlertView.h"
#include "platform/gtk/GtkImagePicker.h"
#include "platform/gtk/GtkKeyboard.h"
#include "platform/gtk/GtkInterstitialView.h"
#include "platform/gtk/GtkScreenViews.h"
#include "platform/gtk/GtkThumbnails.h"
#include "platform/ui/ScreenRecord.h"

namespace velmo::platform {

class Platform;

class GtkScreenHost : public ui::ScreenHost {
  public:
    GtkScreenHost(ui::Window& window, Platform& platform);
    ~GtkScreenHost() override;

    // ui::ScreenHost
    void windowShown(ui::Window& window) override;
    void rootChanged(ui::Window& window) override;
    void pushed(ui::NavigationController& nav, ui::ViewController& screen, bool animated) override;
    void popped(ui::NavigationController& nav, ui::ViewController& screen, bool animated) override;
    void stackReplaced(ui::NavigationController& nav) override;
    void navigationBarChanged(ui::NavigationController& nav) override;
    void presented(ui::ViewController& presenter, ui::ViewController& screen,
                   bool animated) override;
    void dismissed(ui::ViewController& presenter, ui::ViewController& screen,
                   bool animated) override;
    void alertShown(ui::Alert& alert) override;
    void alertDismissed(ui::Alert& alert, int buttonIndex) override;
    void contentChanged(ui::ViewController& screen) override;

    // What the model did, for inspection (events, alerts, front screen).
    ui::ScreenRecord& record() { return record_; }
    // The window; null until the model shows it.
    GtkWindow* window() const { return window_; }
    // Called when the reader closes the window.
    void setCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    // Called with false when the window is minimised or hidden (the
    // application goes to the background) and with true when it is back.
    // Losing the focus alone does not count: a reader often reads beside
    // another window.
    void setVisibilityHandler(std::function<void(bool shown)> handler) {
        visibilityHandler_ = std::move(handler);
    }
    // Whether the window counts as shown (not minimised, not hidden).
    bool windowShown() const { return shown_; }
    // Brings the window in line with the model now instead of on idle.
    void renderNow();
    // The list of the front-most screen as shown (after renderNow()); null
    // when the window shows none.
    ListView* frontListView();
    // The interstitial layer; null until the window exists.
    InterstitialView* interstitial() const { return interstitial_.get(); }
    // Takes the window down (the platform is going).
    void shutdown();
    // The search entry of the header bar (Ctrl+F focuses it); null until
    // the window exists. Enter searches on the search screen, or opens it
    // from the screen that offers searches (the main screen).
    GtkSearchEntry* searchEntry() const { return searchEntry_; }
    // What Enter in the entry does: the search content on display searches
    // for the text. False when nothing on display offers a search.
    bool searchFromEntry(const std::string& text);

    // The window's shortcuts (every action without a pointer).
    ReaderKeyboard& keyboard() { return keyboard_; }

    // For the screen views while they update.
    ScreenView& viewFor(const std::shared_ptr<ui::ViewController>& screen);
    bool hasNewContent(const ui::ViewController& screen) const;
    bool lastChangeAnimated() const { return animated_; }
    const Device& device() const;
    Thumbnails& thumbnails() { return thumbnails_; }

  private:
    void changed(bool animated);
    static gboolean renderOnIdle(gpointer self);
    static gboolean windowCloseRequested(GtkWindow*, gpointer self);
    static void windowStateChanged(GObject*, GParamSpec*, gpointer self);
    static void windowRealized(GtkWidget*, gpointer self);
    // The screens' area changed size: wider than high is landscape, and a
    // change of orientation turns the device.
    static void areaResized(GtkDrawingArea*, int width, int height, gpointer self);
    static gboolean rotateOnIdle(gpointer self);
    void updateShown();
    static void searchActivated(GtkSearchEntry* entry, gpointer self);
    static void searchChanged(GtkSearchEntry* entry, gpointer self);
    GtkWidget* makeHeaderBar();
    void createWindow();
    GtkWidget* sheetFor(ui::ViewController& screen, GtkWidget* content);

    ui::Window& model_;
    Platform& platform_;
    ui::ScreenRecord record_;
    ReaderKeyboard keyboard_;
    GtkWindow* window_ = nullptr;
    GtkWidget* overlay_ = nullptr;
    // Over the screens and their sheets: the interstitial.
    GtkWidget* windowOverlay_ = nullptr;
    std::unique_ptr<InterstitialView> interstitial_;
    guint rotationSource_ = 0;
    bool areaLandscape_ = false;
    GtkSearchEntry* searchEntry_ = nullptr;
    std::vector<GtkWidget*> sheets_;
    guint renderSource_ = 0;
    bool animated_ = false;

    struct Entry {
        std::weak_ptr<ui::ViewController> screen;
        std::unique_ptr<ScreenView> view;
        bool reached = false;
    };
    std::map<const ui::ViewController*, Entry> views_;
    std::set<const ui::ViewController*> changed_;
    int depth_ = 0;

    std::vector<std::unique_ptr<AlertView>> alerts_;
    std::vector<std::unique_ptr<AlertView>> closedAlerts_;
    std::unique_ptr<ImagePickerDialog> pickerDialog_;
    Thumbnails thumbnails_;
    std::function<void()> closeHandler_;
    std::function<void(bool)> visibilityHandler_;
    bool shown_ = true;
    GdkSurface* surface_ = nullptr;
    // The header bar's network activity spinner.
    GtkWidget* activity_ = nullptr;
};

}  // namespace velmo::platform
