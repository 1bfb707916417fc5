/*
 * Hosts the model's window in one GTK window. It takes the model's notifications (shown, pushed,
 * presented, alerts, content changes), records each in record_, and folds them into one render on
 * a high-priority idle. renderNow() puts the root screen's view into the main overlay and each
 * presented screen as a sheet above it. Views are cached per screen, each updated at most once per
 * render, and dropped when not reached. The host also drives the search entry in the header bar,
 * rotates the model when the screens' area changes shape, reports minimising and showing, and
 * keeps alert, interstitial and picker views over the window.
 */
#include "platform/gtk/GtkScreenHost.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/gtk/GtkPlatform.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/Rotation.h"
#include "platform/ui/SearchContent.h"

namespace velmo::platform {
namespace {

// Installed for the display when the window is first created.
constexpr const char* kStyle = R"(
.velmo-navigation-bar { padding: 4px 6px; min-height: 36px; background: #f4f4f6; border-bottom: 1px solid #d8d8dc; }
.velmo-title { font-weight: bold; }
.velmo-screen, .velmo-loading, .velmo-sheet-content { background: #ffffff; }
.velmo-loading { background: #0e2a47; color: #ffffff; }
.velmo-sheet-scrim { background: rgba(0, 0, 0, 0.4); }
.velmo-row { padding: 8px 10px; }
.velmo-row-title { font-weight: bold; }
.velmo-ad { background: #ececec; border: 1px dashed #b0b0b0; margin: 4px; }
.velmo-alert-title { font-weight: bold; font-size: 1.1em; }
.velmo-form { padding: 18px; }
.velmo-form-note { font-weight: bold; }
.velmo-panel { background: rgba(0, 0, 0, 0.5); color: #ffffff; font-size: 16px; }
.velmo-search-status { padding: 8px 10px; }
.velmo-interstitial { background: rgba(0, 0, 0, 0.85); }
.velmo-ad-text { padding: 4px 8px; background: #ffffff; }
)";

// Sizes of sheets presented on tablets (points).
constexpr int kFormSheetWidth = 540, kFormSheetHeight = 620;
// Popovers get a smaller fixed size than form sheets. Both are used only on tablets, in
// sheetFor().
constexpr int kPopoverWidth = 320, kPopoverHeight = 480;

}  // namespace

// The window is not built here. It is built by createWindow() on the first notification that needs
// it.
GtkScreenHost::GtkScreenHost(ui::Window& window, Platform& platform)
    : model_(window), platform_(platform), record_(window), keyboard_(*this) {}

GtkScreenHost::~GtkScreenHost() {
    shutdown();
}

// Pending idle sources are removed first, so no render or rotation runs against a half-torn host.
// Pointers and source ids are reset, so later callbacks and a second call find nothing to act on.
void GtkScreenHost::shutdown() {
    if (renderSource_) {
        g_source_remove(renderSource_);
        renderSource_ = 0;
    }
    alerts_.clear();
    closedAlerts_.clear();
    interstitial_.reset();
    if (rotationSource_) {
        g_source_remove(rotationSource_);
        rotationSource_ = 0;
    }
    // Sheets are overlays of overlay_ and are taken out while overlay_ still exists.
    for (GtkWidget* sheet : sheets_) {
        gtk_overlay_remove_overlay(GTK_OVERLAY(overlay_), sheet);
    }
    sheets_.clear();
    views_.clear();
    if (surface_) {
        g_signal_handlers_disconnect_by_data(surface_, this);
        surface_ = nullptr;
    }
    // The observer is cleared before activity_ is nulled, so no network change reaches the spinner
    // after this.
    platform_.networkActivity().setObserver({});
    activity_ = nullptr;
    keyboard_.detach();
    if (window_) {
        // Handlers go before the window is destroyed, so the teardown signals cannot reach this
        // host.
        g_signal_handlers_disconnect_by_data(window_, this);
        g_signal_handlers_disconnect_by_data(searchEntry_, this);
        gtk_window_destroy(window_);
        window_ = nullptr;
        overlay_ = nullptr;
        windowOverlay_ = nullptr;
        searchEntry_ = nullptr;
    }
}

const Device& GtkScreenHost::device() const {
    return platform_.device();
}

// Builds the window once. Later calls return at once. The layout is a column of the header bar
// over windowOverlay_, which holds overlay_. The screens and sheets go in overlay_, while the
// interstitial and the size probe sit over the whole area.
void GtkScreenHost::createWindow() {
    if (window_)
        return;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kStyle, -1);
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    window_ = GTK_WINDOW(gtk_window_new());
    std::string name = platform_.bundle().infoString("CFBundleName");
    // Falls back to "Velmo" when the bundle gives no name.
    gtk_window_set_title(window_, name.empty() ? "Velmo" : name.c_str());
    gtk_window_set_icon_name(window_, "velmo");
    // The window opens at the device's screen size in its current orientation.
    const Size size = device().orientedScreenSize();
    gtk_window_set_default_size(window_, static_cast<int>(size.width),
                                static_cast<int>(size.height));
    overlay_ = gtk_overlay_new();
    gtk_widget_set_vexpand(overlay_, TRUE);
    // The header bar sits in the window's content (the window keeps the
    // system's own title bar, and the device's size for the screens).
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(column), makeHeaderBar());
    windowOverlay_ = gtk_overlay_new();
    gtk_widget_set_vexpand(windowOverlay_, TRUE);
    gtk_overlay_set_child(GTK_OVERLAY(windowOverlay_), overlay_);
    gtk_box_append(GTK_BOX(column), windowOverlay_);
    gtk_window_set_child(window_, column);
    keyboard_.attach(window_);
    // The interstitial asks for ad kits only when it needs them. On a platform that is not a
    // GtkPlatform, the list is empty.
    interstitial_ = std::make_unique<InterstitialView>(GTK_OVERLAY(windowOverlay_), [this] {
        std::vector<std::shared_ptr<AdViewKit>> kits;
        if (auto* desktop = dynamic_cast<GtkPlatform*>(&platform_)) {
            for (auto& kit : desktop->adKits())
                kits.push_back(std::move(kit));
        }
        return kits;
    });

    // Something as large as the screens' area that only hears its size.
    GtkWidget* probe = gtk_drawing_area_new();
    gtk_widget_set_can_target(probe, FALSE);
    gtkwidgets::decorative(probe);
    g_signal_connect(probe, "resize", G_CALLBACK(&GtkScreenHost::areaResized), this);
    gtk_overlay_add_overlay(GTK_OVERLAY(windowOverlay_), probe);

    // The network activity indicator: a spinner in the top corner, over the
    // screens (a header bar of its own would change the window's size).
    activity_ = gtk_spinner_new();
    gtkwidgets::accessibleName(activity_, "Network activity");
    gtk_widget_set_name(activity_, "network-activity");
    gtk_widget_set_halign(activity_, GTK_ALIGN_END);
    gtk_widget_set_valign(activity_, GTK_ALIGN_START);
    gtk_widget_set_margin_top(activity_, 6);
    gtk_widget_set_margin_end(activity_, 6);
    gtk_widget_set_can_target(activity_, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), activity_);
    // Checks activity_, because the observer may still fire after shutdown has nulled it.
    auto showActivity = [this](bool visible) {
        if (!activity_)
            return;
        gtk_widget_set_visible(activity_, visible);
        gtk_spinner_set_spinning(GTK_SPINNER(activity_), visible);
    };
    // Matches the indicator to the current state first, since the observer hears only later
    // changes.
    showActivity(platform_.networkActivity().isVisible());
    platform_.networkActivity().setObserver(showActivity);

    g_signal_connect(window_, "close-request", G_CALLBACK(&GtkScreenHost::windowCloseRequested),
                     this);
    g_signal_connect(window_, "notify::visible", G_CALLBACK(&GtkScreenHost::windowStateChanged),
                     this);
    g_signal_connect(window_, "realize", G_CALLBACK(&GtkScreenHost::windowRealized), this);
    // Presenting realizes the window, which connects the surface's state signal in
    // windowRealized().
    gtk_window_present(window_);
}

// The surface's state tells minimising, which the window's visible property does not. Any earlier
// surface is disconnected first, so a second realize does not connect twice.
void GtkScreenHost::windowRealized(GtkWidget* widget, gpointer self) {
    auto* host = static_cast<GtkScreenHost*>(self);
    if (host->surface_)
        g_signal_handlers_disconnect_by_data(host->surface_, host);
    host->surface_ = gtk_native_get_surface(GTK_NATIVE(widget));
    if (host->surface_) {
        g_signal_connect(host->surface_, "notify::state",
                         G_CALLBACK(&GtkScreenHost::windowStateChanged), host);
    }
}

// Empty sizes are ignored. A square area counts as portrait, since only width > height is
// landscape.
void GtkScreenHost::areaResized(GtkDrawingArea*, int width, int height, gpointer self) {
    auto* host = static_cast<GtkScreenHost*>(self);
    if (width <= 0 || height <= 0)
        return;
    host->areaLandscape_ = width > height;
    // The screens hear of it after GTK's layout, not inside it.
    if (!host->rotationSource_)
        host->rotationSource_ = g_idle_add(&GtkScreenHost::rotateOnIdle, host);
}

// Rotates only when the device's orientation differs from the area's shape. Landscape is always
// LandscapeLeft. It then asks for a render without animation.
gboolean GtkScreenHost::rotateOnIdle(gpointer self) {
    auto* host = static_cast<GtkScreenHost*>(self);
    host->rotationSource_ = 0;
    if (host->platform_.device().isLandscape() != host->areaLandscape_) {
        ui::rotateWindow(host->model_,
                         host->areaLandscape_ ? Orientation::LandscapeLeft : Orientation::Portrait);
        host->changed(false);
    }
    return G_SOURCE_REMOVE;
}

void GtkScreenHost::windowStateChanged(GObject*, GParamSpec*, gpointer self) {
    static_cast<GtkScreenHost*>(self)->updateShown();
}

// Shown means visible and, where the surface is a toplevel, not minimised. The handler hears only
// real changes.
void GtkScreenHost::updateShown() {
    bool shown = window_ && gtk_widget_get_visible(GTK_WIDGET(window_));
    if (shown && surface_ && GDK_IS_TOPLEVEL(surface_)) {
        GdkToplevelState state = gdk_toplevel_get_state(GDK_TOPLEVEL(surface_));
        shown = (state & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
    }
    if (shown == shown_)
        return;
    shown_ = shown;
    if (visibilityHandler_)
        visibilityHandler_(shown);
}

// The entry takes the title's place, and the bar shows no close or minimise buttons, since closing
// goes through close-request.
GtkWidget* GtkScreenHost::makeHeaderBar() {
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_show_title_buttons(GTK_HEADER_BAR(bar), FALSE);
    searchEntry_ = GTK_SEARCH_ENTRY(gtk_search_entry_new());
    // A delay of zero makes search-changed fire on every keystroke.
    gtk_search_entry_set_search_delay(searchEntry_, 0);
    gtk_widget_set_tooltip_text(GTK_WIDGET(searchEntry_), "Search the story archive (Ctrl+F)");
    gtkwidgets::accessibleName(GTK_WIDGET(searchEntry_), "Search the story archive");
    // The entry stands in for the title, narrow enough for a phone-sized
    // window.
    gtk_editable_set_width_chars(GTK_EDITABLE(searchEntry_), 6);
    gtk_editable_set_max_width_chars(GTK_EDITABLE(searchEntry_), 24);
    gtk_widget_set_hexpand(GTK_WIDGET(searchEntry_), TRUE);
    gtk_header_bar_set_title_widget(GTK_HEADER_BAR(bar), GTK_WIDGET(searchEntry_));
    g_signal_connect(searchEntry_, "activate", G_CALLBACK(&GtkScreenHost::searchActivated), this);
    g_signal_connect(searchEntry_, "search-changed", G_CALLBACK(&GtkScreenHost::searchChanged),
                     this);
    return bar;
}

// Answers false when the record has no search screen. Otherwise it answers whatever that screen's
// search answers.
bool GtkScreenHost::searchFromEntry(const std::string& text) {
    auto* search = record_.searchContent();
    return search && search->search(text);
}

// Enter runs the search. Its result is not used here.
void GtkScreenHost::searchActivated(GtkSearchEntry* entry, gpointer self) {
    static_cast<GtkScreenHost*>(self)->searchFromEntry(gtk_editable_get_text(GTK_EDITABLE(entry)));
}

// Typing only copies the text into the search screen while its searchState() is set. It does not
// search.
void GtkScreenHost::searchChanged(GtkSearchEntry* entry, gpointer self) {
    // The search screen's field follows the entry (its button's state).
    auto* search = static_cast<GtkScreenHost*>(self)->record_.searchContent();
    if (search && search->searchState())
        search->setSearchText(gtk_editable_get_text(GTK_EDITABLE(entry)));
}

// Returning TRUE stops GTK from closing the window. The close handler decides what happens.
gboolean GtkScreenHost::windowCloseRequested(GtkWindow*, gpointer self) {
    auto* host = static_cast<GtkScreenHost*>(self);
    if (host->closeHandler_)
        host->closeHandler_();
    // The owner takes the window down with the platform.
    return TRUE;
}

// Only the last call's animation flag is kept before the render. Without a window, nothing is
// scheduled.
void GtkScreenHost::changed(bool animated) {
    animated_ = animated;
    if (!renderSource_ && window_) {
        // Before GTK's own redraw, so a change is drawn in the same frame.
        renderSource_ =
            g_idle_add_full(G_PRIORITY_HIGH_IDLE, &GtkScreenHost::renderOnIdle, this, nullptr);
    }
}

// The id is cleared before rendering, so a change made during the render schedules another.
gboolean GtkScreenHost::renderOnIdle(gpointer self) {
    auto* host = static_cast<GtkScreenHost*>(self);
    host->renderSource_ = 0;
    host->renderNow();
    return G_SOURCE_REMOVE;
}

// Views are keyed by the screen's address. If the stored weak screen has expired, a new screen at
// that address gets a fresh view, not the old one.
ScreenView& GtkScreenHost::viewFor(const std::shared_ptr<ui::ViewController>& screen) {
    auto& entry = views_[screen.get()];
    if (!entry.view || entry.screen.expired()) {
        entry.view.reset();
        entry.screen = screen;
        entry.view = makeScreenView(screen);
    }
    // A screen shown inside itself would never end.
    if (!entry.reached && depth_ < 16) {
        entry.reached = true;
        ++depth_;
        entry.view->update(*this);
        --depth_;
    }
    return *entry.view;
}

// Only views that exist and whose screen is alive count, so the answer reflects the last render.
ListView* GtkScreenHost::frontListView() {
    // The front screen, else the first of its children whose view shows a
    // list (as the record finds the front list).
    auto front = record_.frontScreen();
    if (!front)
        return nullptr;
    std::vector<std::shared_ptr<ui::ViewController>> candidates{front};
    for (const auto& child : front->childScreens())
        candidates.push_back(child);
    for (const auto& screen : candidates) {
        auto found = screen ? views_.find(screen.get()) : views_.end();
        if (found != views_.end() && found->second.view && !found->second.screen.expired()) {
            if (ListView* list = found->second.view->listView())
                return list;
        }
    }
    return nullptr;
}

// Set by contentChanged() and cleared at the end of renderNow(), so views updating during a render
// can ask it.
bool GtkScreenHost::hasNewContent(const ui::ViewController& screen) const {
    return changed_.count(&screen) > 0;
}

// Wraps a presented screen's widget for an overlay, after taking it from any earlier parent. On
// phones, and for full-screen or page-sheet styles, the content fills the wrapper. On tablets it
// is centred at a fixed size over a dimming scrim.
GtkWidget* GtkScreenHost::sheetFor(ui::ViewController& screen, GtkWidget* content) {
    GtkWidget* scrim = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_widget_set_hexpand(scrim, TRUE);
    gtk_widget_set_vexpand(scrim, TRUE);
    gtkwidgets::detach(content);
    bool sheet = device().isTablet() &&
                 screen.modalPresentationStyle != ui::ModalPresentationStyle::FullScreen &&
                 screen.modalPresentationStyle != ui::ModalPresentationStyle::PageSheet;
    if (!sheet) {
        gtk_widget_add_css_class(scrim, "velmo-sheet-content");
        gtk_box_append(GTK_BOX(scrim), content);
        return scrim;
    }
    gtk_widget_add_css_class(scrim, "velmo-sheet-scrim");
    bool popover = screen.modalPresentationStyle == ui::ModalPresentationStyle::Popover;
    // For example, a popover on a tablet is 320 by 480, and any other sheet style is 540 by 620.
    gtk_widget_set_size_request(content, popover ? kPopoverWidth : kFormSheetWidth,
                                popover ? kPopoverHeight : kFormSheetHeight);
    gtk_widget_set_hexpand(content, FALSE);
    gtk_widget_set_halign(content, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(content, GTK_ALIGN_CENTER);
    gtk_widget_set_vexpand(content, TRUE);
    gtk_widget_add_css_class(content, "velmo-sheet-content");
    gtk_box_append(GTK_BOX(scrim), content);
    return scrim;
}

// Can be called directly. It cancels a pending idle render, so the same changes are not drawn
// twice.
void GtkScreenHost::renderNow() {
    if (renderSource_) {
        g_source_remove(renderSource_);
        renderSource_ = 0;
    }
    // Alert views closed since the last render are dropped here, after their button press has
    // finished.
    closedAlerts_.clear();
    if (!window_)
        return;
    // Every flag is reset so that viewFor() updates each view again in this pass.
    for (auto& [key, entry] : views_)
        entry.reached = false;

    // The presented screens' widgets leave their sheets first, so each
    // widget has one place at a time.
    for (GtkWidget* sheet : sheets_) {
        gtkwidgets::clearBox(GTK_BOX(sheet));
        gtk_overlay_remove_overlay(GTK_OVERLAY(overlay_), sheet);
    }
    sheets_.clear();

    // With no root screen, base stays null and the overlay's child is cleared.
    GtkWidget* base = nullptr;
    if (auto root = model_.rootViewController())
        base = viewFor(root).widget();
    // The child is replaced only when it differs, so an unchanged root widget is not reparented.
    if (gtk_overlay_get_child(GTK_OVERLAY(overlay_)) != base) {
        if (base)
            gtkwidgets::detach(base);
        gtk_overlay_set_child(GTK_OVERLAY(overlay_), base);
    }
    // Sheets are added in chain order, so each later presented screen lies above the one before
    // it.
    for (const auto& screen : record_.presentedChain()) {
        GtkWidget* sheet = sheetFor(*screen, viewFor(screen).widget());
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), sheet);
        sheets_.push_back(sheet);
    }

    // Views of screens no longer shown (or gone) are let go.
    std::erase_if(views_, [](const auto& item) {
        return !item.second.reached || item.second.screen.expired();
    });
    changed_.clear();
}

// The window is created before the render, because changed() schedules nothing without one.
void GtkScreenHost::windowShown(ui::Window& window) {
    record_.windowShown(window);
    createWindow();
    changed(false);
}

void GtkScreenHost::rootChanged(ui::Window& window) {
    record_.rootChanged(window);
    changed(false);
}

void GtkScreenHost::pushed(ui::NavigationController& nav, ui::ViewController& screen,
                           bool animated) {
    record_.pushed(nav, screen, animated);
    changed(animated);
}

void GtkScreenHost::popped(ui::NavigationController& nav, ui::ViewController& screen,
                           bool animated) {
    record_.popped(nav, screen, animated);
    changed(animated);
}

void GtkScreenHost::stackReplaced(ui::NavigationController& nav) {
    record_.stackReplaced(nav);
    changed(false);
}

void GtkScreenHost::navigationBarChanged(ui::NavigationController& nav) {
    record_.navigationBarChanged(nav);
    changed(false);
}

// The screen is recorded and rendered like any other. An image picker also gets a file chooser on
// the window, replacing any earlier picker dialog.
void GtkScreenHost::presented(ui::ViewController& presenter, ui::ViewController& screen,
                              bool animated) {
    record_.presented(presenter, screen, animated);
    changed(animated);
    // A picker is the system's file chooser over the window.
    if (auto* picker = dynamic_cast<ui::ImagePickerController*>(&screen)) {
        createWindow();
        pickerDialog_ = std::make_unique<ImagePickerDialog>(
            std::static_pointer_cast<ui::ImagePickerController>(picker->shared_from_this()),
            window_);
    }
}

void GtkScreenHost::dismissed(ui::ViewController& presenter, ui::ViewController& screen,
                              bool animated) {
    // The picker dialog is let go only if it belongs to this screen.
    if (pickerDialog_ && pickerDialog_->isFor(screen))
        pickerDialog_.reset();
    record_.dismissed(presenter, screen, animated);
    changed(animated);
}

// The window is created first, so the alert has a parent and an overlay to sit on.
void GtkScreenHost::alertShown(ui::Alert& alert) {
    record_.alertShown(alert);
    createWindow();
    alerts_.push_back(std::make_unique<AlertView>(alert, window_, overlay_));
}

// When no view belongs to the alert, only the record hears of it.
void GtkScreenHost::alertDismissed(ui::Alert& alert, int buttonIndex) {
    auto found = std::find_if(alerts_.begin(), alerts_.end(),
                              [&](const auto& view) { return view->isFor(alert); });
    if (found != alerts_.end()) {
        // The view may be running the press that led here: it goes on the
        // next render, not now.
        (*found)->close();
        closedAlerts_.push_back(std::move(*found));
        alerts_.erase(found);
        // The render this schedules is what frees the closed view.
        changed(false);
    }
    record_.alertDismissed(alert, buttonIndex);
}

// Only the screen's address is kept, until the next render clears the set.
void GtkScreenHost::contentChanged(ui::ViewController& screen) {
    record_.contentChanged(screen);
    changed_.insert(&screen);
    changed(false);
}

}  // namespace velmo::platform
