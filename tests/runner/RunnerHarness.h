#pragma once

// Starts the built sample backend and headless runner for a test: the
// backend on a free port, the runner with a script of commands, its events
// parsed from its JSON lines.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"
#include "support/ChildProcess.h"
#include "support/SampleBackend.h"
#include "support/TempDir.h"

namespace velmo::testing {

inline constexpr std::chrono::seconds kProcessTimeout{120};

std::string binPath(std::string_view name);

struct RunnerRun {
    int exitStatus = -1;
    std::vector<std::string> lines;    // as written
    std::vector<double> lineSeconds;   // when each line arrived, since the runner started
    std::vector<Value> events;         // the lines that parsed
    std::vector<double> eventSeconds;  // when each event's line arrived
    bool finished = false;             // the output ended before the time-out

    // The events with that "event" name, in order.
    std::vector<Dictionary> named(std::string_view event) const;
    // Index of the first event with that name for which `match` holds; -1 when none.
    int indexOf(std::string_view event,
                const std::function<bool(const Dictionary&)>& match = {}) const;
    // The last "state" event (empty when none).
    Dictionary lastState() const;
    // Every line, for failure messages.
    std::string transcript() const;
};

// Runs velmo-headless with the arguments, feeds it the commands (one JSON
// object per line) and collects its output until it exits.
RunnerRun runRunner(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& commands);

// The lines of a runner script a person runs, docs/scripts/<name>.
std::vector<std::string> docsScriptLines(const std::string& name);

// Runs that script against a sample backend of its own, with a fresh data
// directory, the shipped bundle and the extra arguments. False, with the
// test failure reported, when the backend did not start, the script is
// missing, or the runner did not end cleanly (exit status 0, no error event).
bool runDocsScript(const std::string& name, RunnerRun& run,
                   const std::vector<std::string>& extraArguments = {});

// Class names of an array value.
std::vector<std::string> stringsOf(const Value& array);

}  // namespace velmo::testing
