// What the reader types into a form (a log-in or an address screen).

#include "CommandTable.h"
#include "Runner.h"
#include "platform/ui/FormContent.h"

namespace velmo::runner {
namespace {

// {"do":"field","name":"username","value":"..."} types the value into the
// field; "return":true then presses return in it.
CommandResult field(Runner& runner, const Dictionary& request) {
    const std::string* name = request.get("name").string();
    if (!name)
        return CommandResult::fail("\"name\" must be the name of a field");
    const Value& value = request.get("value");
    if (!value.isNull() && !value.isString())
        return CommandResult::fail("\"value\" must be a string");
    auto* form = runner.frontForm();
    if (!form)
        return CommandResult::fail("the screen shows no form");
    if (value.isString() && !form->setFieldValue(*name, *value.string()))
        return CommandResult::fail("the form has no field \"" + *name + "\"");
    if (request.get("return").boolValue())
        form->fieldReturned(*name);
    runner.runUntilIdle();
    return CommandResult::done();
}

}  // namespace

void addFormCommands(CommandTable& table) {
    table.add("field", field);
}

}  // namespace velmo::runner
