// What is on screen, as one "state" event.

#include "CommandTable.h"
#include "Runner.h"
#include "StateFields.h"

namespace velmo::runner {
namespace {

CommandResult state(Runner& runner, const Dictionary& request) {
    Dictionary fields;
    if (const Value* id = request.find("id"))
        fields.set("id", *id);
    for (const auto& [name, compute] : stateFields())
        fields.set(name, compute(runner));
    runner.events().emit("state", fields);
    return CommandResult::done();
}

}  // namespace

void addStateCommands(CommandTable& table) {
    table.add("state", state);
}

}  // namespace velmo::runner
