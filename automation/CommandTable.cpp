/*
 * Looks up automation commands by name and runs one JSON command line through them. A parsed
 * line's "do" member picks the handler. Each handled line produces one event: "done" with the
 * handler's fields, or "error" with a message. Both carry the request's "id" back so a client can
 * match replies.
 */
#include "CommandTable.h"

#include <exception>

#include "Runner.h"
#include "platform/Json.h"

namespace velmo::runner {

const CommandHandler* CommandTable::find(const std::string& name) const {
    auto found = handlers_.find(name);
    // Null for an unknown name; otherwise the pointer points into the table.
    return found == handlers_.end() ? nullptr : &found->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, handler] : handlers_)
        out.push_back(name);
    return out;
}

CommandTable makeCommandTable() {
    CommandTable table;
    addAppCommands(table);
    addClockCommands(table);
    addScreenCommands(table);
    addComposerCommands(table);
    addStateCommands(table);
    addAdCommands(table);
    addItemCommands(table);
    addViewerCommands(table);
    addListCommands(table);
    addFormCommands(table);
    addSocialCommands(table);
    addMediaCommands(table);
    addNetworkCommands(table);
    addLocationCommands(table);
    addMenuCommands(table);
    return table;
}

bool isBlankOrComment(const std::string& line) {
    // A line counts if it has only spaces, tabs and carriage returns, or if its first other
    // character is '#': "", "  \r" and "  # note" all give true.
    auto first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

void runCommandLine(Runner& runner, const CommandTable& table, const std::string& line) {
    auto parsed = json::parse(line);
    const Dictionary* request = parsed ? parsed->dictionary() : nullptr;
    // Anything but a JSON object, including invalid JSON, is reported with the raw input and no
    // id.
    if (!request) {
        runner.events().emit("error", {{"message", "not a JSON object"}, {"input", line}});
        return;
    }
    Dictionary echo;
    if (const Value* id = request->find("id"))
        echo.set("id", *id);
    // Every error carries the request's id and, when present, its "do" value. Extra fields are set
    // last, so they can overwrite these.
    auto fail = [&](const std::string& message, Dictionary extra = {}) {
        Dictionary fields = echo;
        const Value& name = request->get("do");
        if (!name.isNull())
            fields.set("do", name);
        fields.set("message", message);
        for (const auto& [key, value] : extra)
            fields.set(key, value);
        runner.events().emit("error", fields);
    };

    const std::string* name = request->get("do").string();
    if (!name)
        return fail("a command needs a \"do\" member with the command's name");
    const CommandHandler* handler = table.find(*name);
    if (!handler) {
        Array known;
        for (const auto& each : table.names())
            known.emplace_back(each);
        // An unknown name is answered with the list of every known command name.
        return fail("unknown command", {{"known", Value(std::move(known))}});
    }

    CommandResult result;
    try {
        result = (*handler)(runner, *request);
    } catch (const std::exception& error) {
        // A handler that throws becomes an ordinary error event, so one bad command does not end
        // the run.
        result = CommandResult::fail(std::string("internal error: ") + error.what());
    }
    if (result.error)
        return fail(*result.error);
    Dictionary fields = echo;
    fields.set("do", *name);
    for (const auto& [key, value] : result.fields)
        fields.set(key, value);
    runner.events().emit("done", fields);
}

}  // namespace velmo::runner
