// What the reader does on screen: press an alert button, tap a list row,
// follow a link in the page shown, search.

#include "CommandTable.h"
#include "Runner.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchContent.h"

namespace velmo::runner {
namespace {

// Checks for an alert before pressing so the two failures differ: no alert at all, or an alert
// without that caption.
CommandResult alert(Runner& runner, const Dictionary& request) {
    const std::string* button = request.get("button").string();
    if (!button)
        return CommandResult::fail("\"button\" must be the caption of a button");
    auto& host = runner.screens();
    if (!host.currentAlert())
        return CommandResult::fail("no alert is on screen");
    if (!host.pressAlertButton(*button))
        return CommandResult::fail("the alert has no button \"" + *button + "\"");
    runner.runUntilIdle();
    return CommandResult::done();
}

// section may be left out, but row must be an integer. The list must be the front one before the
// tap is tried.
CommandResult tapRow(Runner& runner, const Dictionary& request) {
    const Value& row = request.get("row");
    const Value& section = request.get("section");
    if (!row.isInteger())
        return CommandResult::fail("\"row\" must be an integer");
    if (!section.isNull() && !section.isInteger())
        return CommandResult::fail("\"section\" must be an integer");
    auto& host = runner.screens();
    if (!host.frontList())
        return CommandResult::fail("the screen shows no list");
    // tapRow answers false when the list has no row at that section and row, and that becomes the
    // failure here.
    if (!host.tapRow(static_cast<int>(section.intValue()), static_cast<int>(row.intValue())))
        return CommandResult::fail("the list has no such row");
    runner.runUntilIdle();
    return CommandResult::done();
}

// The page navigates, so the application's should-start callback decides.
CommandResult page(Runner& runner, const Dictionary& request) {
    const std::string* url = request.get("url").string();
    if (!url)
        return CommandResult::fail("\"url\" must be a string");
    auto view = runner.frontWebView();
    if (!view)
        return CommandResult::fail("the screen shows no web view");
    // The id is taken before navigating, so the reply names the view even if the navigation
    // changes what is shown.
    int id = runner.webViews().idOf(*view);
    auto allowed = runner.backend().navigatePage(*view, *url);
    runner.runUntilIdle();
    Dictionary fields{{"view", id}};
    // allowed is null when the backend gives no answer for the navigation, and otherwise carries
    // the should-start decision.
    fields.set("allowed", allowed ? Value(*allowed) : Value());
    return CommandResult::done(std::move(fields));
}

// The back button of the window's navigation stack.
CommandResult back(Runner& runner, const Dictionary&) {
    // Only a navigation controller at the window's root counts; a stack presented over it is not
    // looked at.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(runner.screens().rootScreen());
    if (!nav)
        return CommandResult::fail("the window shows no navigation stack");
    // popViewController is asked to animate. False means there was nothing above the root to pop.
    if (!nav->popViewController(true))
        return CommandResult::fail("the navigation stack holds only its root");
    runner.runUntilIdle();
    return CommandResult::done();
}

// The reader searches: on the search screen with its field, elsewhere
// through the screen that opens it (the main screen).
CommandResult search(Runner& runner, const Dictionary& request) {
    const std::string* text = request.get("text").string();
    if (!text)
        return CommandResult::fail("\"text\" must be a string");
    auto* content = runner.screens().searchContent();
    if (!content)
        return CommandResult::fail("no screen on display offers a search");
    // started is the search screen's own answer. The idle run lets the search proceed before the
    // reply is built.
    const bool started = content->search(*text);
    runner.runUntilIdle();
    return CommandResult::done(Dictionary{{"started", started}});
}

}  // namespace

// Registers the five screen handlers under their command names.
void addScreenCommands(CommandTable& table) {
    table.add("back", back);
    table.add("alert", alert);
    table.add("tap-row", tapRow);
    table.add("page", page);
    table.add("search", search);
}

}  // namespace velmo::runner
