#pragma once

// Feeds stdin's command lines to the runner while GLib's main loop runs: a
// thread reads lines and posts them to the main loop, which runs them one
// at a time (a command that waits runs the loop itself, and lines that
// arrive meanwhile wait their turn). The end of stdin is a quit.

#include <deque>
#include <memory>
#include <string>

#include "CommandTable.h"
#include "Runner.h"

namespace velmo::desktop {

class AutomationInput {
  public:
    AutomationInput(runner::Runner& runner, const runner::CommandTable& commands);
    ~AutomationInput();
    AutomationInput(const AutomationInput&) = delete;
    AutomationInput& operator=(const AutomationInput&) = delete;

    // Starts reading stdin.
    void start();
    // Runs a line as if it had been read (the window's close button quits).
    void enqueue(std::string line);

  private:
    void pump();

    runner::Runner& runner_;
    const runner::CommandTable& commands_;
    std::deque<std::string> lines_;
    bool running_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo::desktop
