// The world around the application: the network going off and on, and the
// clock set to another time (a restart "a day later" in one run).

#include <cmath>

#include "CommandTable.h"
#include "DateText.h"
#include "Runner.h"

namespace velmo::runner {

namespace {

CommandResult network(Runner& runner, const Dictionary& request) {
    const Value& online = request.get("online");
    if (!online.isBool())
        return CommandResult::fail("\"online\" must be true or false");
    if (!runner.backend().setNetworkOnline(online.boolValue()))
        return CommandResult::fail("this runner cannot switch the network");
    runner.runUntilIdle();
    return CommandResult::done({{"online", online.boolValue()}});
}

// Sets the clock to "now" (seconds since 1970 or an ISO time), or moves it by
// "forward" seconds without running the timers in between one by one: the
// application sleeps through the gap, as a process that was not running.
CommandResult clock(Runner& runner, const Dictionary& request) {
    auto& loop = runner.platform().runLoop();
    std::optional<double> target;
    const Value& now = request.get("now");
    const Value& forward = request.get("forward");
    if (now.isString()) {
        target = parseStartDate(*now.string());
    } else if (now.isInteger() || now.isReal()) {
        target = now.doubleValue();
    } else if (forward.isInteger() || forward.isReal()) {
        target = loop.now() + forward.doubleValue();
    }
    if (!target || !std::isfinite(*target) || *target < 0)
        return CommandResult::fail(
            "give \"now\" (seconds since 1970 or YYYY-MM-DDTHH:MM:SSZ) or \"forward\" (seconds)");
    if (!runner.backend().setClock(*target))
        return CommandResult::fail("this runner's clock is the real one");
    runner.runUntilIdle();
    return CommandResult::done({{"now", loop.now()}});
}

}  // namespace

void addNetworkCommands(CommandTable& table) {
    table.add("network", network);
    table.add("clock", clock);
}

}  // namespace velmo::runner
