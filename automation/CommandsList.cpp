// What the reader does to the list on screen beyond tapping a row: pull it
// past its top, scroll to its end, swipe a row open and press one of its
// buttons, use the article bar; and how the list is dressed.

#include "CommandTable.h"
#include "ListReport.h"
#include "Runner.h"
#include "platform/ui/ArticleBarContent.h"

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

// The look of the front list: colours, header, each row's cell.
CommandResult listLookCommand(Runner& runner, const Dictionary&) {
    auto screen = runner.screens().frontScreen();
    auto* list = runner.screens().frontList();
    if (!screen || !list)
        return CommandResult::fail("the screen shows no list");
    return CommandResult::done(listLook(*list));
}

// Swipes a row open; with "button" (1 share, 2 save, 3 open) presses it.
CommandResult swipeRow(Runner& runner, const Dictionary& request) {
    const Value& row = request.get("row");
    const Value& section = request.get("section");
    const Value& button = request.get("button");
    if (!row.isInteger())
        return CommandResult::fail("\"row\" must be an integer");
    if (!section.isNull() && !section.isInteger())
        return CommandResult::fail("\"section\" must be an integer");
    if (!button.isNull() && !button.isInteger())
        return CommandResult::fail("\"button\" must be 1, 2 or 3");
    auto screen = runner.screens().frontScreen();
    auto* list = runner.screens().frontList();
    if (!screen || !list)
        return CommandResult::fail("the screen shows no list");
    const int s = static_cast<int>(section.intValue());
    const int r = static_cast<int>(row.intValue());
    if (s < 0 || s >= list->numberOfSections() || r < 0 || r >= list->numberOfRows(s))
        return CommandResult::fail("the list has no such row");
    list->revealRow(s, r);
    if (button.isInteger())
        list->pressRevealedButton(s, r, static_cast<int>(button.intValue()));
    runner.runUntilIdle();
    return CommandResult::done();
}

// The article bar of the front list: "card" taps a card, "drag" releases
// a hand scroll at that offset; a scroll the bar asks for ends at once.
CommandResult articleBar(Runner& runner, const Dictionary& request) {
    auto screen = runner.screens().frontScreen();
    auto* list = runner.screens().frontList();
    auto* bar = list ? list->articleBar() : nullptr;
    if (!screen || !bar || !bar->barShown())
        return CommandResult::fail("the screen shows no article bar");
    bar->barLaidOut(request.get("width").isNumber() ? request.get("width").doubleValue() : 320);
    const Value& card = request.get("card");
    const Value& drag = request.get("drag");
    if (card.isInteger()) {
        if (card.intValue() < 0 ||
            card.intValue() >= static_cast<std::int64_t>(bar->barCards().size()))
            return CommandResult::fail("the bar has no such card");
        bar->barCardTapped(static_cast<int>(card.intValue()));
    } else if (drag.isNumber()) {
        bar->barDragBegan();
        bar->barDragEnded(drag.doubleValue(), false);
    }
    if (bar->barAnimating())
        bar->barScrollAnimationEnded();
    runner.runUntilIdle();
    return CommandResult::done(barReport(*list));
}

}  // namespace

void addListCommands(CommandTable& table) {
    table.add("pull-to-refresh", pullToRefresh);
    table.add("scroll-to-end", scrollToEnd);
    table.add("list-look", listLookCommand);
    table.add("swipe-row", swipeRow);
    table.add("article-bar", articleBar);
}

}  // namespace velmo::runner
