#include "DesktopCommands.h"

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "AutomationPage.h"
#include "DesktopRunnerBackend.h"
#include "Runner.h"
#include "platform/gtk/GtkSnapshot.h"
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
        GtkWindow* window = backend.desktop().host().window();
        if (GdkFrameClock* clock =
                window ? gtk_widget_get_frame_clock(GTK_WIDGET(window)) : nullptr) {
            bool painted = false;
            gulong handler = g_signal_connect_swapped(
                clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &painted);
            gtk_widget_queue_draw(GTK_WIDGET(window));
            backend.runUntil([&] { return painted; }, 2, [] {});
            g_signal_handler_disconnect(clock, handler);
        }
        error = platform::saveWindowPicture(window, *path);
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

CommandResult openPage(Runner& runner, const Dictionary& request) {
    const std::string* url = request.get("url").string();
    if (!url || url->empty())
        return CommandResult::fail("\"url\" must be an address");
    auto screen = AutomationPage::open(*url);
    auto root = runner.screens().rootScreen();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root);
        nav && runner.screens().presentedChain().empty()) {
        nav->pushViewController(screen, true);
    } else if (auto front = runner.screens().frontScreen()) {
        front->presentViewController(screen, true);
    } else {
        return CommandResult::fail("the window shows no screen to open a page from");
    }
    runner.runUntilIdle();
    auto view = screen->frontWebView();
    return CommandResult::done({{"view", view ? runner.webViews().idOf(*view) : 0}});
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
}

}  // namespace velmo::desktop
