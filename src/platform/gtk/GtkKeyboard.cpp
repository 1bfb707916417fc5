/*
 * Connects the reader's shortcut table to a GTK window and carries out each shortcut against
 * whatever screen the host reports as front. attach() builds one GSimpleAction per table entry in
 * a "reader" action group. It also builds a global-scope shortcut controller that maps every key
 * of an entry to the named action "reader.<action>". Activation reaches perform(), which
 * dispatches by action name to front-screen buttons, the navigation stack, the list's refresh, the
 * search entry or the shortcuts window. press() replays the same table for automation and then
 * falls back to focus movement and activation. attach() calls detach() first, so attaching twice
 * leaves one set.
 */
#include "platform/gtk/GtkKeyboard.h"

#include <memory>

#include "platform/AsciiText.h"
#include "platform/gtk/GtkScreenHost.h"
#include "platform/ui/NavigationController.h"

namespace velmo::platform {
namespace {

// The same prefix names the inserted action group and every named action, so the two must match.
constexpr const char* kActionGroup = "reader";

// The list of shortcuts as a builder description, grouped as the table is.
std::string shortcutsWindowXml() {
    std::string xml =
        "<interface><object class=\"GtkShortcutsWindow\" id=\"shortcuts\">"
        "<property name=\"modal\">1</property>"
        "<child><object class=\"GtkShortcutsSection\">"
        "<property name=\"section-name\">reader</property>";
    std::string group;
    for (const auto& shortcut : ReaderKeyboard::shortcuts()) {
        // A group opens whenever the group name changes, so a group's entries must be contiguous
        // in the table. Example: "back" closes Stories and opens Moving around, and the last group
        // is closed after the loop.
        if (shortcut.group != group) {
            if (!group.empty())
                xml += "</object></child>";
            group = shortcut.group;
            xml += "<child><object class=\"GtkShortcutsGroup\"><property name=\"title\">" +
                   escapeHtml(group) + "</property>";
        }
        std::string keys;
        // All of a shortcut's keys go into one space-separated accelerator, for example
        // "<Control>plus <Control>equal <Control>KP_Add".
        for (const auto& key : shortcut.keys)
            keys += (keys.empty() ? "" : " ") + key;
        // The accelerators' angle brackets must be escaped to sit inside XML.
        xml += "<child><object class=\"GtkShortcutsShortcut\"><property name=\"title\">" +
               escapeHtml(shortcut.title) + "</property><property name=\"accelerator\">" +
               escapeHtml(keys) + "</property></object></child>";
    }
    if (!group.empty())
        xml += "</object></child>";
    xml += "</object></child></object></interface>";
    return xml;
}

// A string GTK cannot parse never matches.
bool sameKey(const std::string& a, const std::string& b) {
    guint keyA = 0, keyB = 0;
    GdkModifierType modsA{}, modsB{};
    if (!gtk_accelerator_parse(a.c_str(), &keyA, &modsA) ||
        !gtk_accelerator_parse(b.c_str(), &keyB, &modsB))
        return false;
    // Key values are compared in lower case, so "<Control>S" matches "<Control>s". Modifiers must
    // match exactly, so "<Shift><Control>s" (share) never matches "<Control>s" (save).
    return gdk_keyval_to_lower(keyA) == gdk_keyval_to_lower(keyB) && modsA == modsB;
}

}  // namespace

const std::vector<ReaderKeyboard::Shortcut>& ReaderKeyboard::shortcuts() {
    // Built once on first use. The order of entries sets the order of groups and shortcuts in the
    // shortcuts window.
    static const std::vector<Shortcut> table{
        {"next-story", {"<Control>Page_Down"}, "Next story", "Stories"},
        {"previous-story", {"<Control>Page_Up"}, "Previous story", "Stories"},
        {"larger",
         {"<Control>plus", "<Control>equal", "<Control>KP_Add"},
         "Larger text",
         "Stories"},
        {"smaller", {"<Control>minus", "<Control>KP_Subtract"}, "Smaller text", "Stories"},
        {"save", {"<Control>s"}, "Save the story", "Stories"},
        {"share", {"<Shift><Control>s"}, "Share the story", "Stories"},
        {"back", {"Escape", "<Alt>Left"}, "Back", "Moving around"},
        {"menu", {"<Control>m"}, "Sections menu", "Moving around"},
        {"search", {"<Control>f"}, "Search", "Moving around"},
        {"refresh", {"F5", "<Control>r"}, "Refresh", "Moving around"},
        {"shortcuts", {"<Control>question", "F1"}, "Keyboard shortcuts", "Moving around"},
    };
    return table;
}

ReaderKeyboard::ReaderKeyboard(GtkScreenHost& host) : host_(host) {}

ReaderKeyboard::~ReaderKeyboard() {
    detach();
}

void ReaderKeyboard::attach(GtkWindow* window) {
    detach();
    window_ = window;
    GSimpleActionGroup* group = g_simple_action_group_new();
    controller_ = gtk_shortcut_controller_new();
    // Global scope lets the shortcuts fire wherever the focus sits in the window.
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(controller_),
                                      GTK_SHORTCUT_SCOPE_GLOBAL);
    for (const auto& shortcut : shortcuts()) {
        GSimpleAction* action = g_simple_action_new(shortcut.action.c_str(), nullptr);
        // The unary plus turns the captureless lambda into a plain function pointer for
        // G_CALLBACK. The action's own name selects what perform() does.
        g_signal_connect(
            action, "activate", G_CALLBACK(+[](GSimpleAction* activated, GVariant*, gpointer self) {
                static_cast<ReaderKeyboard*>(self)->perform(g_action_get_name(G_ACTION(activated)));
            }),
            this);
        g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(action));
        // The group now holds the action.
        g_object_unref(action);
        const std::string name = std::string(kActionGroup) + "." + shortcut.action;
        for (const auto& key : shortcut.keys) {
            // Each key of an entry becomes its own shortcut, all naming the same action.
            gtk_shortcut_controller_add_shortcut(
                GTK_SHORTCUT_CONTROLLER(controller_),
                gtk_shortcut_new(gtk_shortcut_trigger_parse_string(key.c_str()),
                                 gtk_named_action_new(name.c_str())));
        }
    }
    gtk_widget_insert_action_group(GTK_WIDGET(window_), kActionGroup, G_ACTION_GROUP(group));
    g_object_unref(group);
    // The window owns the controller; controller_ is kept only so detach() can remove it.
    gtk_widget_add_controller(GTK_WIDGET(window_), controller_);
    // The focus ring shows at all times, not only after a key was pressed.
    gtk_window_set_focus_visible(window_, TRUE);
    // Whenever GTK turns the focus ring off, the handler turns it back on.
    g_signal_connect(window_, "notify::focus-visible",
                     G_CALLBACK(&ReaderKeyboard::focusVisibleChanged), this);
}

void ReaderKeyboard::detach() {
    // The shortcuts window is destroyed even when no window is attached.
    if (shortcutsWindow_) {
        gtk_window_destroy(shortcutsWindow_);
        shortcutsWindow_ = nullptr;
    }
    if (!window_)
        return;
    // This also drops the focus-visible handler connected in attach().
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_remove_controller(GTK_WIDGET(window_), controller_);
    gtk_widget_insert_action_group(GTK_WIDGET(window_), kActionGroup, nullptr);
    controller_ = nullptr;
    window_ = nullptr;
}

void ReaderKeyboard::focusVisibleChanged(GObject*, GParamSpec*, gpointer self) {
    auto* keyboard = static_cast<ReaderKeyboard*>(self);
    if (keyboard->window_ && !gtk_window_get_focus_visible(keyboard->window_))
        gtk_window_set_focus_visible(keyboard->window_, TRUE);
}

bool ReaderKeyboard::press(const std::string& accelerator) {
    if (!window_)
        return false;
    // Shortcuts are tried before the GTK fallbacks, so Escape means back and no focus key can
    // shadow a shortcut.
    for (const auto& shortcut : shortcuts()) {
        for (const auto& key : shortcut.keys) {
            if (sameKey(key, accelerator))
                return perform(shortcut.action);
        }
    }
    // GTK's own handling of the keys no shortcut takes.
    struct Move {
        const char* key;
        GtkDirectionType direction;
    };
    for (const Move& move :
         {Move{"Tab", GTK_DIR_TAB_FORWARD}, Move{"<Shift>Tab", GTK_DIR_TAB_BACKWARD},
          Move{"<Shift>ISO_Left_Tab", GTK_DIR_TAB_BACKWARD}, Move{"Up", GTK_DIR_UP},
          Move{"Down", GTK_DIR_DOWN}, Move{"Left", GTK_DIR_LEFT}, Move{"Right", GTK_DIR_RIGHT}}) {
        if (sameKey(move.key, accelerator))
            return gtk_widget_child_focus(GTK_WIDGET(window_), move.direction);
    }
    // With nothing focused, Enter and Space do nothing and return false.
    if (sameKey("Return", accelerator) || sameKey("space", accelerator)) {
        GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_));
        if (!focus)
            return false;
        // A list's line answers Enter with its own action.
        return gtk_widget_activate(focus) ||
               gtk_widget_activate_action(focus, "listitem.activate", nullptr);
    }
    return false;
}

bool ReaderKeyboard::perform(const std::string& action) {
    // Story stepping uses button names that differ from the action names.
    if (action == "next-story")
        return pressFrontButton({"next"});
    if (action == "previous-story")
        return pressFrontButton({"previous"});
    // For these actions the action name is the button name.
    if (action == "larger" || action == "smaller" || action == "save" || action == "share" ||
        action == "menu")
        return pressFrontButton({action.c_str()});
    if (action == "back")
        return back();
    if (action == "refresh")
        return refresh();
    if (action == "search") {
        GtkSearchEntry* entry = host_.searchEntry();
        // True only when the search entry exists and took the focus.
        return entry && gtk_widget_grab_focus(GTK_WIDGET(entry));
    }
    if (action == "shortcuts") {
        showShortcuts();
        return true;
    }
    // An unknown action name is reported as not handled.
    return false;
}

bool ReaderKeyboard::pressFrontButton(std::initializer_list<const char*> names) {
    // Pressing may take the screen away: keep it while it handles the press.
    auto screen = host_.record().frontScreen();
    ui::ButtonContent* buttons = host_.record().frontButtons();
    if (!buttons)
        return false;
    // Names are tried in order, and the first button that accepts the press ends the search.
    for (const char* name : names) {
        if (buttons->pressButton(name))
            return true;
    }
    return false;
}

// The navigation stack on top steps back; a presented screen without one
// is left by its own closing button.
bool ReaderKeyboard::back() {
    auto& record = host_.record();
    auto presented = record.presentedChain();
    // The topmost presented screen, or the root when nothing is presented.
    auto top = presented.empty() ? record.rootScreen() : presented.back();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) {
        // A stack of one is never popped; closing buttons are tried instead.
        if (nav->viewControllers().size() > 1) {
            nav->popViewController(true);
            return true;
        }
    }
    // The fallback order is back, then done, then close, then cancel.
    return pressFrontButton({"back", "done", "close", "cancel"});
}

bool ReaderKeyboard::refresh() {
    // A refresh button on the front screen takes precedence over the list's pull-to-refresh.
    if (pressFrontButton({"refresh"}))
        return true;
    ui::ListContent* list = host_.record().frontList();
    if (!list)
        return false;
    // As in pressFrontButton, the screen is kept alive while its list handles the refresh.
    auto screen = host_.record().frontScreen();
    list->pullToRefresh();
    return true;
}

bool ReaderKeyboard::shortcutsShown() const {
    // Hide-on-close keeps the window after it is closed, so the window existing is not enough: it
    // must also be visible.
    return shortcutsWindow_ && gtk_widget_get_visible(GTK_WIDGET(shortcutsWindow_));
}

void ReaderKeyboard::showShortcuts() {
    // The window is built on first use and reused afterwards; presenting raises it again.
    if (!shortcutsWindow_) {
        GtkBuilder* builder = gtk_builder_new_from_string(shortcutsWindowXml().c_str(), -1);
        // GTK keeps the window until it is destroyed (closing hides it).
        shortcutsWindow_ = GTK_WINDOW(gtk_builder_get_object(builder, "shortcuts"));
        gtk_window_set_transient_for(shortcutsWindow_, window_);
        gtk_window_set_hide_on_close(shortcutsWindow_, TRUE);
        g_object_unref(builder);
    }
    gtk_window_present(shortcutsWindow_);
}

}  // namespace velmo::platform
