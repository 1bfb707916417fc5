#include "AutomationInput.h"

#include <iostream>
#include <thread>

#include "platform/Platform.h"

namespace velmo::desktop {

AutomationInput::AutomationInput(runner::Runner& runner, const runner::CommandTable& commands)
    : runner_(runner), commands_(commands) {}

AutomationInput::~AutomationInput() {
    *alive_ = false;
}

void AutomationInput::start() {
    auto& loop = platform::mainLoop();
    // The reader blocks in getline for as long as stdin is open; at exit it
    // is left behind (detached), and whatever it posts then is dropped.
    std::thread([this, &loop, alive = alive_] {
        std::string line;
        while (std::getline(std::cin, line)) {
            loop.post([this, alive, line] {
                if (*alive)
                    enqueue(line);
            });
        }
        loop.post([this, alive] {
            if (*alive)
                enqueue(R"({"do":"quit","reason":"end of input"})");
        });
    }).detach();
}

void AutomationInput::enqueue(std::string line) {
    lines_.push_back(std::move(line));
    pump();
}

void AutomationInput::pump() {
    // A command running the loop may bring the next line here: it waits.
    if (running_)
        return;
    running_ = true;
    while (!lines_.empty() && !runner_.quitRequested()) {
        std::string line = std::move(lines_.front());
        lines_.pop_front();
        if (!runner::isBlankOrComment(line))
            runner::runCommandLine(runner_, commands_, line);
    }
    running_ = false;
}

}  // namespace velmo::desktop
