/*
 * Starts velmo-headless as a child process, writes every command to its input and closes it, then
 * collects each output line with its arrival time until the output ends or kProcessTimeout passes.
 * Lines that parse as JSON become events, each keeping the time of its line, and RunnerRun's
 * queries (named, indexOf, lastState) filter those events by their "event" field. runDocsScript
 * wraps runRunner with a sample backend and a fresh data directory of its own, taking the commands
 * from a file under docs/scripts.
 */
#include "RunnerHarness.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/Json.h"

namespace velmo::testing {

std::string binPath(std::string_view name) {
    return std::string(VELMO_BIN_DIR) + "/" + std::string(name);
}

// Events that are not dictionaries are skipped, so the result can be shorter than events; each
// match is copied out.
std::vector<Dictionary> RunnerRun::named(std::string_view event) const {
    std::vector<Dictionary> out;
    for (const auto& each : events)
        if (const auto* fields = each.dictionary();
            fields && fields->get("event").stringOr("") == event)
            out.push_back(*fields);
    return out;
}

// An empty match accepts the first event of that name; the index is into events, not lines, so
// callers can read events[i] with it.
int RunnerRun::indexOf(std::string_view event,
                       const std::function<bool(const Dictionary&)>& match) const {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto* fields = events[i].dictionary();
        if (fields && fields->get("event").stringOr("") == event && (!match || match(*fields)))
            return static_cast<int>(i);
    }
    return -1;
}

Dictionary RunnerRun::lastState() const {
    auto states = named("state");
    return states.empty() ? Dictionary{} : states.back();
}

std::string RunnerRun::transcript() const {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

RunnerRun runRunner(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& commands) {
    RunnerRun run;
    ChildProcess runner(binPath("velmo-headless"), arguments);
    if (!runner.started())
        return run;
    for (const auto& command : commands)
        runner.write(command + "\n");
    // All commands are written before any output is read; closing the input lets the runner see
    // the end of its script.
    runner.closeInput();
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline = started + kProcessTimeout;
    // The wait shrinks as the deadline nears, so a silent runner ends the loop at the deadline;
    // the loop also ends when readLine returns nothing.
    while (auto line = runner.readLine(
               std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))) {
        run.lines.push_back(std::move(*line));
        run.lineSeconds.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    }
    // The output ended (rather than the time): an empty read at the end.
    run.finished = Clock::now() < deadline;
    // exitStatus keeps -1 when the process has not ended within ten seconds.
    if (auto status = runner.wait(std::chrono::seconds(10)))
        run.exitStatus = *status;
    // lineSeconds[i] belongs to lines[i], so each event takes the time of the line it came from;
    // lines that are not JSON add no event.
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (auto value = json::parse(run.lines[i])) {
            run.events.push_back(*value);
            run.eventSeconds.push_back(run.lineSeconds[i]);
        }
    }
    return run;
}

std::vector<std::string> docsScriptLines(const std::string& name) {
    // A missing or unreadable file yields an empty vector, which runDocsScript reports as a
    // missing script.
    std::ifstream in(std::string(VELMO_SOURCE_DIR "/docs/scripts/") + name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool runDocsScript(const std::string& name, RunnerRun& run,
                   const std::vector<std::string>& extraArguments) {
    SampleBackend backend;
    if (!backend.running()) {
        ADD_FAILURE() << "velmo-backend did not start";
        return false;
    }
    auto lines = docsScriptLines(name);
    if (lines.empty()) {
        ADD_FAILURE() << "the script " << name << " is missing";
        return false;
    }
    TempDir data;
    std::vector<std::string> arguments{"--data-dir",     data.path(), "--bundle",
                                       VELMO_BUNDLE_DIR, "--backend", backend.url()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    run = runRunner(arguments, lines);
    // An error event fails the run even when the exit status is 0.
    if (!run.finished || run.exitStatus != 0 || !run.named("error").empty()) {
        ADD_FAILURE() << "the runner did not end cleanly (exit status " << run.exitStatus << ")\n"
                      << run.transcript();
        return false;
    }
    return true;
}

std::vector<std::string> stringsOf(const Value& array) {
    std::vector<std::string> out;
    // A value that is not an array gives an empty vector.
    if (const auto* items = array.array())
        for (const auto& item : *items)
            out.push_back(item.stringOr(""));
    return out;
}

}  // namespace velmo::testing
