// The virtual clock: it moves only when told to.

#include <cmath>

#include "CommandTable.h"
#include "Runner.h"

namespace velmo::runner {
namespace {

// A bound on one advance, so a typing slip does not run a repeating timer
// for virtual years.
constexpr double kMaxAdvanceSeconds = 7 * 24 * 3600;

CommandResult advance(Runner& runner, const Dictionary& request) {
    const Value& seconds = request.get("seconds");
    if (!seconds.isInteger() && !seconds.isReal())
        return CommandResult::fail("\"seconds\" must be a number");
    double value = seconds.doubleValue();
    if (!std::isfinite(value) || value < 0 || value > kMaxAdvanceSeconds)
        return CommandResult::fail("\"seconds\" must be between 0 and 604800");
    runner.advance(value);
    return CommandResult::done({{"now", runner.platform().runLoop().now()}});
}

CommandResult idle(Runner& runner, const Dictionary&) {
    runner.runUntilIdle();
    return CommandResult::done({{"now", runner.platform().runLoop().now()}});
}

}  // namespace

void addClockCommands(CommandTable& table) {
    table.add("advance", advance);
    table.add("idle", idle);
}

}  // namespace velmo::runner
