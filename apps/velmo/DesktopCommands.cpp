#include "DesktopCommands.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "AutomationList.h"
#include "AutomationPage.h"
#include "DesktopRunnerBackend.h"
#include "Runner.h"
#include "platform/gtk/GtkListView.h"
#include "platform/gtk/GtkSnapshot.h"
#include "platform/gtk/GtkWidgets.h"
#include "platform/ui/NavigationController.h"

namespace velmo::desktop {
namespace {

using runner::CommandResult;
using runner::Runner;

constexpr double kAnswerWaitSeconds = 15;

std::shared_ptr<platform::GtkWebView> frontPage(Runner& runner) {
    return std::dynamic_pointer_cast<platform::GtkWebView>(runner.frontWebView());
}

CommandResult eval(Runner& runner, DesktopRunnerBackend& backend, const Dictionary& request) {
    const std::string* script = request.get("script").string();
    if (!script)
        return CommandResult::fail("\"script\" must be a string");
    auto page = frontPage(runner);
    if (!page)
        return CommandResult::fail("the screen shows no web view");
    std::optional<std::string> answer;
    page->evaluateUnrecorded(*script, [&answer](const std::string& text) { answer = text; });
    if (!backend.runUntil([&] { return answer.has_value(); }, kAnswerWaitSeconds,
                          [&runner] { runner.reportWebViews(); }))
        return CommandResult::fail("the page did not answer");
    return CommandResult::done(
        {{"view", runner.webViews().idOf(*page)}, {"result", std::move(*answer)}});
}

// Runs the loop until the window has painted a frame (2 s at most).
void waitForPaint(DesktopRunnerBackend& backend) {
    GtkWindow* window = backend.desktop().host().window();
    GdkFrameClock* clock = window ? gtk_widget_get_frame_clock(GTK_WIDGET(window)) : nullptr;
    if (!clock)
        return;
    bool painted = false;
    gulong handler = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
    gtk_widget_queue_draw(GTK_WIDGET(window));
    backend.runUntil([&] { return painted; }, 2, [] {});
    g_signal_handler_disconnect(clock, handler);
}

CommandResult screenshot(Runner& runner, DesktopRunnerBackend& backend, const Dictionary& request) {
    const std::string* path = request.get("path").string();
    if (!path || path->empty())
        return CommandResult::fail("\"path\" must be a file name");
    const Value& of = request.get("of");
    if (!of.isNull() && of != Value("page") && of != Value("window"))
        return CommandResult::fail("\"of\" must be \"page\" or \"window\"");
    backend.desktop().host().renderNow();
    auto page = of == Value("window") ? nullptr : frontPage(runner);
    if (of == Value("page") && !page)
        return CommandResult::fail("the screen shows no web view");

    std::optional<std::string> error;
    if (page) {
        bool finished = false;
        page->saveSnapshot(*path, [&](std::string failure) {
            finished = true;
            if (!failure.empty())
                error = std::move(failure);
        });
        if (!backend.runUntil([&] { return finished; }, kAnswerWaitSeconds, [] {}))
            error = "the page gave no picture";
    } else {
        // Let the window draw what the last changes put in it: one painted
        // frame after asking for a redraw.
        backend.runUntilIdle([] {});
        waitForPaint(backend);
        error = platform::saveWindowPicture(backend.desktop().host().window(), *path);
    }
    if (error)
        return CommandResult::fail(*error);
    auto facts = platform::pictureFacts(*path);
    if (!facts)
        return CommandResult::fail("the picture written does not decode");
    return CommandResult::done({{"path", *path},
                                {"of", page ? "page" : "window"},
                                {"width", facts->width},
                                {"height", facts->height},
                                {"colours", facts->colours}});
}

// Shows the screen over what the window shows: pushed on the root's stack,
// else presented over the front screen.
bool openScreen(Runner& runner, const std::shared_ptr<ui::ViewController>& screen) {
    auto root = runner.screens().rootScreen();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root);
        nav && runner.screens().presentedChain().empty()) {
        nav->pushViewController(screen, true);
    } else if (auto front = runner.screens().frontScreen()) {
        front->presentViewController(screen, true);
    } else {
        return false;
    }
    runner.runUntilIdle();
    return true;
}

CommandResult openPage(Runner& runner, const Dictionary& request) {
    const std::string* url = request.get("url").string();
    if (!url || url->empty())
        return CommandResult::fail("\"url\" must be an address");
    auto screen = AutomationPage::open(*url);
    if (!openScreen(runner, screen))
        return CommandResult::fail("the window shows no screen to open a page from");
    auto view = screen->frontWebView();
    return CommandResult::done({{"view", view ? runner.webViews().idOf(*view) : 0}});
}

CommandResult openList(Runner& runner, const Dictionary& request) {
    const Value& rows = request.get("rows");
    if (!rows.isInteger() || rows.intValue() < 0 || rows.intValue() > 1'000'000)
        return CommandResult::fail("\"rows\" must be a whole number up to 1000000");
    const std::string* thumbnail = request.get("thumbnail").string();
    const std::string* formatter = request.get("formatter").string();
    auto screen =
        std::make_shared<AutomationList>(static_cast<int>(rows.intValue()),
                                         thumbnail ? *thumbnail : "", formatter ? *formatter : "");
    if (!openScreen(runner, screen))
        return CommandResult::fail("the window shows no screen to open a list from");
    return CommandResult::done({{"rows", rows.intValue()}});
}

// Scrolls the list the window shows, as the reader's wheel would, to a
// fraction of its height.
CommandResult scroll(Runner& runner, DesktopRunnerBackend& backend, const Dictionary& request) {
    const Value& to = request.get("to");
    if ((!to.isInteger() && !to.isReal()) || to.doubleValue() < 0 || to.doubleValue() > 1)
        return CommandResult::fail("\"to\" must be a number from 0 to 1");
    backend.desktop().host().renderNow();
    platform::ListView* list = backend.desktop().host().frontListView();
    if (!list)
        return CommandResult::fail("the window shows no list");
    list->scrollTo(to.doubleValue());
    // Drawn at the new place (rows bound, thumbnails asked for), without
    // waiting for the thumbnails themselves: the reader scrolls on meanwhile.
    waitForPaint(backend);
    runner.reportWebViews();
    return CommandResult::done();
}

// Hides or shows the reader's window, as a person minimising it would: the
// application leaves for the background and comes back with its refresh.
// With a width and height, resizes it as a person dragging its corner
// would: an area wider than high turns the device to landscape.
CommandResult window(Runner& runner, DesktopRunnerBackend& backend, const Dictionary& request) {
    const Value& visible = request.get("visible");
    const Value& width = request.get("width");
    const Value& height = request.get("height");
    const bool resize = !width.isNull() || !height.isNull();
    if (!visible.isBool() && !resize)
        return CommandResult::fail("\"visible\" must be true or false");
    if (resize && (!width.isInteger() || !height.isInteger() || width.intValue() < 100 ||
                   height.intValue() < 100 || width.intValue() > 4000 || height.intValue() > 4000))
        return CommandResult::fail("\"width\" and \"height\" must be whole numbers of 100 to 4000");
    GtkWindow* shown = backend.desktop().host().window();
    if (!shown)
        return CommandResult::fail("the window is not up yet");
    if (visible.isBool())
        gtk_widget_set_visible(GTK_WIDGET(shown), visible.boolValue());
    if (resize) {
        gtk_window_set_default_size(shown, static_cast<int>(width.intValue()),
                                    static_cast<int>(height.intValue()));
        // Laid out at the new size, and the screens told of a turn.
        waitForPaint(backend);
        backend.runUntil(
            [&] {
                int w = 0, h = 0;
                gtk_window_get_default_size(shown, &w, &h);
                return backend.desktop().device().isLandscape() == (w > h);
            },
            2, [&runner] { runner.reportWebViews(); });
    }
    runner.runUntilIdle();
    return CommandResult::done({{"shown", backend.desktop().host().windowShown()},
                                {"landscape", backend.desktop().device().isLandscape()}});
}

// A person searching: Ctrl+F's entry in the header bar gets the text and
// Enter, which searches on the screen on display (or opens the search
// screen from the main screen).
CommandResult searchEntry(Runner& runner, DesktopRunnerBackend& backend,
                          const Dictionary& request) {
    const std::string* text = request.get("text").string();
    if (!text)
        return CommandResult::fail("\"text\" must be a string");
    GtkSearchEntry* entry = backend.desktop().host().searchEntry();
    if (!entry)
        return CommandResult::fail("the window has no search entry");
    gtk_widget_grab_focus(GTK_WIDGET(entry));
    gtk_editable_set_text(GTK_EDITABLE(entry), text->c_str());
    g_signal_emit_by_name(entry, "activate");
    runner.runUntilIdle();
    waitForPaint(backend);
    return CommandResult::done();
}

// A key press in the window (a GTK accelerator such as "<Control>Page_Down",
// "Tab" or "Return"), as the reader's keyboard takes it. Answers whether
// something took the key, where the focus is now (the widget's type, and the
// list's row when it is on one) and whether the list of shortcuts shows.
CommandResult key(Runner& runner, DesktopRunnerBackend& backend, const Dictionary& request) {
    const std::string* keys = request.get("keys").string();
    if (!keys || keys->empty())
        return CommandResult::fail("\"keys\" must be a key such as \"<Control>m\"");
    auto& host = backend.desktop().host();
    host.renderNow();
    if (!host.window())
        return CommandResult::fail("the window is not up yet");
    const bool handled = host.keyboard().press(*keys);
    runner.runUntilIdle();
    host.renderNow();
    waitForPaint(backend);
    Dictionary answer{{"handled", handled}, {"shortcutsShown", host.keyboard().shortcutsShown()}};
    if (GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(host.window()))) {
        answer.set("focus", std::string(G_OBJECT_TYPE_NAME(focus)));
        answer.set("focusName", platform::gtkwidgets::accessibleNameOf(focus));
    }
    if (platform::ListView* list = host.frontListView()) {
        if (auto line = list->focusedLine(); line && line->section >= 0)
            answer.set("row", Dictionary{{"section", line->section}, {"row", line->row}});
    }
    return CommandResult::done(std::move(answer));
}

// The widgets on show that a person reaches or that say something but that
// assistive technologies could not name.
CommandResult unnamed(DesktopRunnerBackend& backend) {
    auto& host = backend.desktop().host();
    host.renderNow();
    if (!host.window())
        return CommandResult::fail("the window is not up yet");
    Array widgets;
    for (const auto& path : platform::gtkwidgets::unnamedWidgets(GTK_WIDGET(host.window())))
        widgets.emplace_back(path);
    return CommandResult::done({{"widgets", Value(std::move(widgets))}});
}

}  // namespace

void addDesktopCommands(runner::CommandTable& table, DesktopRunnerBackend& backend) {
    table.add("eval", [&backend](Runner& runner, const Dictionary& request) {
        return eval(runner, backend, request);
    });
    table.add("screenshot", [&backend](Runner& runner, const Dictionary& request) {
        return screenshot(runner, backend, request);
    });
    table.add("open-page", openPage);
    table.add("window", [&backend](Runner& runner, const Dictionary& request) {
        return window(runner, backend, request);
    });
    table.add("search-entry", [&backend](Runner& runner, const Dictionary& request) {
        return searchEntry(runner, backend, request);
    });
    table.add("open-list", openList);
    table.add("unnamed-widgets",
              [&backend](Runner&, const Dictionary&) { return unnamed(backend); });
    table.add("key", [&backend](Runner& runner, const Dictionary& request) {
        return key(runner, backend, request);
    });
    table.add("scroll", [&backend](Runner& runner, const Dictionary& request) {
        return scroll(runner, backend, request);
    });
}

}  // namespace velmo::desktop
