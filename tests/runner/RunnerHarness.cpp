#include "RunnerHarness.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/Json.h"

namespace velmo::testing {

std::string binPath(std::string_view name) {
    return std::string(VELMO_BIN_DIR) + "/" + std::string(name);
}

SampleBackend::SampleBackend(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--port", "0", "--bundle", VELMO_BUNDLE_DIR};
    all.insert(all.end(), arguments.begin(), arguments.end());
    process_ = std::make_unique<ChildProcess>(binPath("velmo-backend"), all);
    auto first = process_->readLine(std::chrono::seconds(30));
    const std::string marker = "listening on http://127.0.0.1:";
    if (!first)
        return;
    auto at = first->find(marker);
    if (at == std::string::npos)
        return;
    port_ = std::atoi(first->c_str() + at + marker.size());
}

SampleBackend::~SampleBackend() {
    if (!stopped_)
        stopAndReadLog();
}

std::string SampleBackend::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool SampleBackend::waitForLine(std::string_view fragment, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto line = process_->readLine(left);
        if (!line)
            return false;
        log_.push_back(*line);
        if (line->find(fragment) != std::string::npos)
            return true;
    }
}

std::vector<std::string> SampleBackend::stopAndReadLog() {
    if (!stopped_) {
        stopped_ = true;
        int status = process_->terminate();
        process_->readToEnd(log_, std::chrono::seconds(10));
        if (port_ > 0) {
            EXPECT_EQ(status, 0) << "velmo-backend did not end cleanly";
        }
    }
    return log_;
}

std::vector<Dictionary> RunnerRun::named(std::string_view event) const {
    std::vector<Dictionary> out;
    for (const auto& each : events)
        if (const auto* fields = each.dictionary();
            fields && fields->get("event").stringOr("") == event)
            out.push_back(*fields);
    return out;
}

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
    runner.closeInput();
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline = started + kProcessTimeout;
    while (auto line = runner.readLine(
               std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))) {
        run.lines.push_back(std::move(*line));
        run.lineSeconds.push_back(std::chrono::duration<double>(Clock::now() - started).count());
    }
    // The output ended (rather than the time): an empty read at the end.
    run.finished = Clock::now() < deadline;
    if (auto status = runner.wait(std::chrono::seconds(10)))
        run.exitStatus = *status;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        if (auto value = json::parse(run.lines[i])) {
            run.events.push_back(*value);
            run.eventSeconds.push_back(run.lineSeconds[i]);
        }
    }
    return run;
}

std::vector<std::string> stringsOf(const Value& array) {
    std::vector<std::string> out;
    if (const auto* items = array.array())
        for (const auto& item : *items)
            out.push_back(item.stringOr(""));
    return out;
}

}  // namespace velmo::testing
