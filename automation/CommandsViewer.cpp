// What the reader presses on a story screen (its bar buttons, previous and
// next), and the answers a page's own script gives when the application
// asks it something (the headless pages run no script of their own).

#include "CommandTable.h"
#include "Runner.h"
#include "platform/ui/ButtonContent.h"

namespace velmo::runner {
namespace {

Value buttonNames(const ui::ButtonContent& content) {
    Array names;
    for (const auto& button : content.buttons()) {
        if (button.enabled)
            names.emplace_back(button.name);
    }
    return Value(std::move(names));
}

CommandResult button(Runner& runner, const Dictionary& request) {
    const std::string* name = request.get("name").string();
    if (!name)
        return CommandResult::fail("\"name\" must be the name of a button");
    auto* buttons = runner.frontButtons();
    if (!buttons)
        return CommandResult::fail("the screen has no buttons");
    // Kept for the error text: pressing may take the screen away.
    Value enabled = buttonNames(*buttons);
    if (!buttons->pressButton(*name)) {
        std::string message = "no enabled button \"" + *name + "\" on the screen";
        return CommandResult{message, Dictionary{{"buttons", enabled}}};
    }
    runner.runUntilIdle();
    return CommandResult::done();
}

// From now on the web view answers the script (exactly that text) with the
// value, as the page's own script would.
CommandResult scriptAnswer(Runner& runner, const Dictionary& request) {
    const std::string* script = request.get("script").string();
    const std::string* value = request.get("value").string();
    const Value& view = request.get("view");
    if (!script || !value)
        return CommandResult::fail("\"script\" and \"value\" must be strings");
    if (!view.isInteger())
        return CommandResult::fail("\"view\" must be the number of a web view");
    for (const auto& each : runner.backend().webViews()) {
        if (runner.webViews().idOf(*each) != view.intValue())
            continue;
        if (!runner.backend().setScriptAnswer(*each, *script, *value))
            return CommandResult::fail("the pages of this runner answer by themselves");
        runner.runUntilIdle();
        return CommandResult::done();
    }
    return CommandResult::fail("no web view " + view.stringValue());
}

}  // namespace

void addViewerCommands(CommandTable& table) {
    table.add("button", button);
    table.add("script-answer", scriptAnswer);
}

}  // namespace velmo::runner
