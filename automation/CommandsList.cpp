// What the reader does to the list on screen beyond tapping a row: pull it
// past its top, scroll to its end.

#include "CommandTable.h"
#include "ListReport.h"
#include "Runner.h"

namespace velmo::runner {
namespace {

// Runs the gesture on the front list until the loop is idle, then answers
// the list's row count and its controls.
CommandResult listGesture(Runner& runner, void (ui::ListContent::*gesture)()) {
    // Keep the screen alive while its list handles the gesture.
    auto screen = runner.screens().frontScreen();
    if (!screen || !runner.screens().frontList())
        return CommandResult::fail("the screen shows no list");
    (runner.screens().frontList()->*gesture)();
    runner.runUntilIdle();
    auto* list = runner.screens().frontList();
    if (!list)
        return CommandResult::done();
    Dictionary fields = listControls(*list);
    fields.set("rows", rowCount(*list));
    return CommandResult::done(std::move(fields));
}

CommandResult pullToRefresh(Runner& runner, const Dictionary&) {
    return listGesture(runner, &ui::ListContent::pullToRefresh);
}

CommandResult scrollToEnd(Runner& runner, const Dictionary&) {
    return listGesture(runner, &ui::ListContent::scrolledToEnd);
}

}  // namespace

void addListCommands(CommandTable& table) {
    table.add("pull-to-refresh", pullToRefresh);
    table.add("scroll-to-end", scrollToEnd);
}

}  // namespace velmo::runner
