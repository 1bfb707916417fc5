/*
 * Shows a ring menu as a fixed-size GtkFixed area: a background picture, a spinner for the
 * outline, a row of centre buttons and buttons set on a circle, all built lazily by update() from
 * the screen's RingMenuState. The position widgets take no pointer input. A drag gesture on the
 * area turns press, move and release into touches, and buttonAt() finds the button under the point
 * by its bounds. Keyboard users reach each position through its GtkButton, whose click is sent as
 * a Began and Ended touch. All callbacks reach the model through the weak screen, so a screen that
 * is gone or is not a RingMenuContent makes them do nothing.
 */
#include "platform/gtk/GtkRadialMenuView.h"

#include <cmath>

#include "platform/Platform.h"
#include "platform/gtk/GtkWidgets.h"

namespace velmo::platform {
namespace {

// Side of the square ring area. The circle's centre is half of it, 160, which is the centre used
// for the ring, the centre row and the outline.
constexpr int kRadialArea = 320;  // points, square
// Distance from the area's centre to the centre of each ring button.
constexpr int kRadialRadius = 122;
// Ring buttons are square. Half of this, 31, is subtracted so that the button's centre, not its
// corner, lies on the circle.
constexpr int kRadialFeedSize = 62;
// The centre row spaces its buttons by this width plus 6.
constexpr int kRadialCategoryWidth = 70, kRadialCategoryHeight = 44;
constexpr int kRadialFeedPicture = 28, kRadialCategoryPicture = 18;
constexpr const char* kRadialNameKey = "velmo-ring-name";

// Installed once for the whole display. The classes are toggled by update() and set by
// makeButton().
constexpr const char* kRadialStyle = R"(
.velmo-ring { background: #1d2430; }
.velmo-ring-button { border-radius: 999px; background: #34435a; color: #ffffff;
                     font-size: 9px; padding: 2px; }
.velmo-ring-highlighted { background: #e0a526; color: #1d2430; }
.velmo-ring-disabled { background: #262d38; color: #5c6674; }
.velmo-ring-category { border-radius: 8px; background: #2a3445; color: #c8d0dc;
                       font-size: 13px; font-family: Arial, sans-serif; }
.velmo-ring-selected { background: #ffffff; color: #1d2430; font-weight: bold; }
.velmo-ring-key { padding: 0; margin: 0; min-width: 0; min-height: 0; border: none;
                  background: none; box-shadow: none; border-radius: 999px; }
)";

// Adds the ring style to the default display once per process. With no display yet it returns
// without setting the flag, so a later call tries again.
void radialInstallStyle() {
    static bool installed = false;
    GdkDisplay* display = gdk_display_get_default();
    if (installed || !display)
        return;
    installed = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kRadialStyle, -1);
    gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(css),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

// An empty name, or one the bundle cannot resolve, clears the picture and hides it. Otherwise the
// resolved file is loaded and the picture is shown.
void radialSetPicture(GtkWidget* picture, const std::string& image) {
    auto path =
        image.empty() ? std::nullopt : Platform::current().bundle().pathForResource(image, "");
    gtk_picture_set_filename(GTK_PICTURE(picture), path ? path->c_str() : nullptr);
    gtk_widget_set_visible(picture, path.has_value());
}

// Adds or removes the class so it follows the flag. Repeating the same state is harmless.
void radialSetClass(GtkWidget* widget, const char* cssClass, bool on) {
    if (on)
        gtk_widget_add_css_class(widget, cssClass);
    else
        gtk_widget_remove_css_class(widget, cssClass);
}

}  // namespace

// root_ is sunk and referenced so that this view owns it whatever parent it gets. The destructor
// detaches it and drops that reference.
RadialMenuView::RadialMenuView(std::weak_ptr<ui::ViewController> screen)
    : screen_(screen),
      root_(GTK_WIDGET(g_object_ref_sink(gtk_box_new(GTK_ORIENTATION_VERTICAL, 12)))),
      area_(gtk_fixed_new()),
      background_(gtk_picture_new()),
      outline_(gtk_spinner_new()),
      buttons_(screen) {
    // The style must be installed before the classes below are of any use.
    radialInstallStyle();
    gtk_widget_add_css_class(root_, "velmo-ring");
    // The area keeps its full size and stays centred in the root. The button row sits below it.
    gtk_widget_set_size_request(area_, kRadialArea, kRadialArea);
    gtk_widget_set_halign(area_, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(area_, GTK_ALIGN_CENTER);
    gtk_widget_set_vexpand(area_, TRUE);
    gtk_box_append(GTK_BOX(root_), area_);
    gtk_box_append(GTK_BOX(root_), buttons_.widget());
    gtk_widget_set_margin_bottom(buttons_.widget(), 12);

    // The background is put before any button, so every button later put into the fixed area is
    // drawn above it.
    gtk_picture_set_content_fit(GTK_PICTURE(background_), GTK_CONTENT_FIT_FILL);
    gtk_widget_set_size_request(background_, kRadialArea, kRadialArea);
    // Neither the background nor the outline takes the pointer, so the area's drag sees every
    // press.
    gtk_widget_set_can_target(background_, FALSE);
    gtkwidgets::decorative(background_);
    gtk_fixed_put(GTK_FIXED(area_), background_, 0, 0);
    gtk_widget_set_can_target(outline_, FALSE);
    gtkwidgets::decorative(outline_);
    gtk_fixed_put(GTK_FIXED(area_), outline_, 0, 0);

    // The gesture is owned by area_ once added. Its handlers take `this`, which the destructor
    // disconnects.
    GtkGesture* drag = gtk_gesture_drag_new();
    g_signal_connect(drag, "drag-begin", G_CALLBACK(dragBegin), this);
    g_signal_connect(drag, "drag-update", G_CALLBACK(dragUpdate), this);
    g_signal_connect(drag, "drag-end", G_CALLBACK(dragEnd), this);
    gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(drag));
}

// The widgets can outlive this view, because root_ may still be held by another parent until it is
// detached.
RadialMenuView::~RadialMenuView() {
    // The gesture goes with the area; it must not call into this view.
    GListModel* controllers = gtk_widget_observe_controllers(area_);
    // g_list_model_get_item returns a new reference, which is dropped after disconnecting.
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        gpointer controller = g_list_model_get_item(controllers, i);
        g_signal_handlers_disconnect_by_data(controller, this);
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    // Each key's clicked handler also carries `this`.
    for (const auto* positions : {&centre_, &ring_}) {
        for (const Button& button : *positions)
            g_signal_handlers_disconnect_by_data(button.key, this);
    }
    gtkwidgets::detach(root_);
    g_object_unref(root_);
}

// Builds one position: a box holding a hidden picture above or beside a wrapping centred label,
// inside a flat GtkButton. The name is stored on both box and key so that keyTapped() and
// buttonAt() can report it.
RadialMenuView::Button RadialMenuView::makeButton(const std::string& name, int width, int height,
                                                  int pictureSide, GtkOrientation orientation) {
    Button button;
    button.box = gtk_box_new(orientation, 1);
    gtk_widget_set_size_request(button.box, width, height);
    gtk_widget_add_css_class(button.box, "velmo-ring-button");
    g_object_set_data_full(G_OBJECT(button.box), kRadialNameKey, g_strdup(name.c_str()), g_free);
    button.picture = gtk_picture_new();
    // CONTAIN keeps the image's aspect ratio within the square picture side.
    gtk_picture_set_content_fit(GTK_PICTURE(button.picture), GTK_CONTENT_FIT_CONTAIN);
    gtk_widget_set_size_request(button.picture, pictureSide, pictureSide);
    gtk_widget_set_halign(button.picture, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(button.picture, GTK_ALIGN_CENTER);
    // Stays hidden until showButton() gives it an image the bundle can find.
    gtk_widget_set_visible(button.picture, FALSE);
    button.label = gtk_label_new("");
    gtk_label_set_wrap(GTK_LABEL(button.label), TRUE);
    gtk_label_set_justify(GTK_LABEL(button.label), GTK_JUSTIFY_CENTER);
    gtk_widget_set_hexpand(button.label, TRUE);
    gtk_box_append(GTK_BOX(button.box), button.picture);
    gtk_box_append(GTK_BOX(button.box), button.label);
    gtk_widget_set_valign(button.box, GTK_ALIGN_CENTER);
    // Tab reaches the position and Enter or Space taps it; the pointer goes
    // through to the area, whose drag is the finger.
    button.key = gtk_button_new();
    gtk_button_set_child(GTK_BUTTON(button.key), button.box);
    gtk_widget_add_css_class(button.key, "velmo-ring-key");
    // This is why buttonAt() must locate positions by their bounds.
    gtk_widget_set_can_target(button.key, FALSE);
    gtkwidgets::accessibleName(button.key, name);
    g_object_set_data_full(G_OBJECT(button.key), kRadialNameKey, g_strdup(name.c_str()), g_free);
    // Connected with `this`, which the destructor's disconnect by data relies on.
    g_signal_connect(button.key, "clicked", G_CALLBACK(&RadialMenuView::keyTapped), this);
    return button;
}

// Does nothing when the screen is gone, is not a ring menu, or the key carries no name.
void RadialMenuView::keyTapped(GtkButton* key, gpointer self) {
    auto screen = static_cast<RadialMenuView*>(self)->screen_.lock();
    auto* menu = dynamic_cast<ui::RingMenuContent*>(screen.get());
    const char* name = static_cast<const char*>(g_object_get_data(G_OBJECT(key), kRadialNameKey));
    if (!menu || !name)
        return;
    // A tap: the finger goes down and comes up on the position.
    menu->touch(ui::TouchPhase::Began, name);
    menu->touch(ui::TouchPhase::Ended, name);
}

// Sets the label from the title. The accessible name falls back to the position's name when the
// title is empty.
void RadialMenuView::showButton(Button& button, const ui::RingButtonState& state) {
    gtk_label_set_text(GTK_LABEL(button.label), state.title.c_str());
    gtkwidgets::accessibleName(button.key, state.title.empty() ? state.name : state.title);
    // The last image is remembered so the bundle lookup and file load run only when the image
    // changes.
    if (state.image != button.image) {
        button.image = state.image;
        radialSetPicture(button.picture, state.image);
    }
}

// Brings the widgets up to the model's current state. Missing buttons are created and placed, then
// every existing one is restyled.
void RadialMenuView::update() {
    auto screen = screen_.lock();
    auto* menu = dynamic_cast<ui::RingMenuContent*>(screen.get());
    if (!menu)
        return;
    ui::RingMenuState state = menu->ringMenuState();

    // Buttons are only ever added, never removed or moved. A position keeps the place computed
    // when it was created, from the count at that moment.
    const double centre = kRadialArea / 2.0;
    while (ring_.size() < state.ring.size()) {
        std::size_t i = ring_.size();
        Button button = makeButton(state.ring[i].name, kRadialFeedSize, kRadialFeedSize,
                                   kRadialFeedPicture, GTK_ORIENTATION_VERTICAL);
        // Angles start at the top and go clockwise, because y grows downward. For the first of n
        // buttons the angle is -π/2, which gives x = 160 - 31 = 129 and y = 160 - 122 - 31 = 7.
        double angle =
            -M_PI / 2 + 2 * M_PI * static_cast<double>(i) / static_cast<double>(state.ring.size());
        gtk_fixed_put(GTK_FIXED(area_), button.key,
                      centre + kRadialRadius * std::cos(angle) - kRadialFeedSize / 2.0,
                      centre + kRadialRadius * std::sin(angle) - kRadialFeedSize / 2.0);
        ring_.push_back(button);
    }
    while (centre_.size() < state.centre.size()) {
        std::size_t i = centre_.size();
        Button button =
            makeButton(state.centre[i].name, kRadialCategoryWidth, kRadialCategoryHeight,
                       kRadialCategoryPicture, GTK_ORIENTATION_HORIZONTAL);
        gtk_widget_add_css_class(button.box, "velmo-ring-category");
        // Total width of the row, with each slot 70 + 6 wide. For two buttons the width is 152, so
        // the buttons start at x = 84 and x = 160, at y = 160 - 22 = 138.
        double width = static_cast<double>(state.centre.size()) * (kRadialCategoryWidth + 6);
        gtk_fixed_put(GTK_FIXED(area_), button.key,
                      centre - width / 2 + static_cast<double>(i) * (kRadialCategoryWidth + 6),
                      centre - kRadialCategoryHeight / 2.0);
        centre_.push_back(button);
    }
    // Only indices present in both lists are updated. Buttons beyond the state's count keep their
    // last look.
    for (std::size_t i = 0; i < ring_.size() && i < state.ring.size(); ++i) {
        const auto& position = state.ring[i];
        showButton(ring_[i], position);
        // A hidden key is also skipped by buttonAt(), so it cannot be touched.
        gtk_widget_set_visible(ring_[i].key, position.visible);
        gtk_widget_set_sensitive(ring_[i].key, position.enabled);
        radialSetClass(ring_[i].box, "velmo-ring-highlighted", position.highlighted);
        // The disabled class and insensitivity together give the dimmed look, and they also keep
        // keyboard activation away.
        radialSetClass(ring_[i].box, "velmo-ring-disabled", !position.enabled);
    }
    for (std::size_t i = 0; i < centre_.size() && i < state.centre.size(); ++i) {
        showButton(centre_[i], state.centre[i]);
        radialSetClass(centre_[i].box, "velmo-ring-selected", state.centre[i].selected);
    }
    // The background is reloaded only when its name changes.
    if (state.background != shownBackground_) {
        shownBackground_ = state.background;
        radialSetPicture(background_, state.background);
    }
    // The outline turns over the place of the feeds while the menu closes.
    int size = static_cast<int>(state.outlineSize);
    gtk_widget_set_visible(outline_, state.outlineVisible && size > 0);
    if (state.outlineVisible && size > 0) {
        gtk_widget_set_size_request(outline_, size, size);
        gtk_fixed_move(GTK_FIXED(area_), outline_, centre - size / 2.0, centre - size / 2.0);
    }
    // Spinning is set even while the outline is hidden, so it follows the model directly.
    gtk_spinner_set_spinning(GTK_SPINNER(outline_), state.outlineTurning);
    // An insensitive area stops both the drag and keyboard activation of the keys inside it.
    gtk_widget_set_sensitive(area_, state.interactive);
    buttons_.update();
}

// Centre buttons are tested before ring buttons, and the first visible key whose bounds hold the
// point wins.
std::string RadialMenuView::buttonAt(double x, double y) const {
    // The positions take no pointer themselves: found by where they lie.
    const graphene_point_t point =
        GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
    for (const auto* positions : {&centre_, &ring_}) {
        for (const Button& button : *positions) {
            graphene_rect_t bounds;
            // Bounds are taken in area_ coordinates, the same space the drag reports in.
            if (!gtk_widget_get_visible(button.key) ||
                !gtk_widget_compute_bounds(button.key, area_, &bounds) ||
                !graphene_rect_contains_point(&bounds, &point))
                continue;
            if (const char* name = static_cast<const char*>(
                    g_object_get_data(G_OBJECT(button.key), kRadialNameKey)))
                return name;
        }
    }
    return "";
}

// A point over no button still reaches the model as a touch with an empty name.
void RadialMenuView::touch(ui::TouchPhase phase, double x, double y) {
    auto screen = screen_.lock();
    auto* menu = dynamic_cast<ui::RingMenuContent*>(screen.get());
    if (menu)
        menu->touch(phase, buttonAt(x, y));
}

// The start point is kept because the update and end signals report only offsets from it.
void RadialMenuView::dragBegin(GtkGestureDrag*, double x, double y, gpointer self) {
    auto* view = static_cast<RadialMenuView*>(self);
    view->startX_ = x;
    view->startY_ = y;
    view->touch(ui::TouchPhase::Began, x, y);
}

// The offset is added to the start point, so the touch is given in area coordinates.
void RadialMenuView::dragUpdate(GtkGestureDrag*, double dx, double dy, gpointer self) {
    auto* view = static_cast<RadialMenuView*>(self);
    view->touch(ui::TouchPhase::Moved, view->startX_ + dx, view->startY_ + dy);
}

void RadialMenuView::dragEnd(GtkGestureDrag*, double dx, double dy, gpointer self) {
    auto* view = static_cast<RadialMenuView*>(self);
    view->touch(ui::TouchPhase::Ended, view->startX_ + dx, view->startY_ + dy);
}

}  // namespace velmo::platform
