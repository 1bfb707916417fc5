#pragma once

// One headless runner fed command by command, for scenarios that look at
// the state between commands.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RunnerHarness.h"
#include "platform/Json.h"
#include "support/ChildProcess.h"

namespace velmo::testing {

// One runner session fed command by command.
class RunnerSession {
  public:
    explicit RunnerSession(const std::vector<std::string>& arguments)
        : process_(binPath("velmo-headless"), arguments) {}
    ~RunnerSession() {
        process_.write("{\"do\":\"quit\"}\n");
        process_.closeInput();
        std::vector<std::string> rest;
        process_.readToEnd(rest, kProcessTimeout);
    }

    // Sends the command and answers every event up to its "done" (or
    // "error"); the last event is that one.
    std::vector<Dictionary> send(const std::string& command) {
        const std::string id = std::to_string(++next_);
        std::string line = command;
        line.insert(line.size() - 1, ",\"id\":\"" + id + "\"");
        process_.write(line + "\n");
        std::vector<Dictionary> events;
        const auto deadline = std::chrono::steady_clock::now() + kProcessTimeout;
        while (std::chrono::steady_clock::now() < deadline) {
            auto next = process_.readLine(std::chrono::seconds(5));
            if (!next)
                continue;
            transcript_ += *next + "\n";
            auto parsed = json::parse(*next);
            if (!parsed || !parsed->isDictionary())
                continue;
            events.push_back(*parsed->dictionary());
            const auto& event = events.back();
            const std::string name = event.get("event").stringOr("");
            if ((name == "done" || name == "error") && event.get("id").stringOr("") == id)
                return events;
        }
        ADD_FAILURE() << "no answer to " << command << "\n" << transcript_;
        return events;
    }
    Dictionary state() {
        for (const auto& event : send("{\"do\":\"state\"}")) {
            if (event.get("event").stringOr("") == "state")
                return event;
        }
        return {};
    }
    // The first-use screens (help, colour theme) lie over the main screen
    // after a start; the reader closes them.
    void closeFirstUseScreens() {
        for (int i = 0; i < 3 && state().get("front").stringOr("") != "VelmoViewController"; ++i)
            send("{\"do\":\"back\"}");
    }
    // The story rows of the "state" event (those with a digest: not the
    // ad rows, nor the weather row at the top).
    std::vector<std::string> storyTitles() {
        std::vector<std::string> titles;
        const Dictionary current = state();
        if (const Array* rows = current.get("rows").array()) {
            for (const auto& row : *rows) {
                if (row["digest"].isString())
                    titles.push_back(row["title"].stringOr(""));
            }
        }
        return titles;
    }
    const std::string& transcript() const { return transcript_; }

  private:
    ChildProcess process_;
    int next_ = 0;
    std::string transcript_;
};

}  // namespace velmo::testing
