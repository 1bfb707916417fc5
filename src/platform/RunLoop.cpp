#include "platform/RunLoop.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace velmo::platform {

void runLoopTask(const Task& task) {
    // A throw would leave the loop's owner half-updated (and must never cross
    // GLib's C frames on the desktop), so there is no going on after it.
    try {
        task();
    } catch (const std::exception& error) {
        logFatal("run loop", std::string("run loop: a task threw: ") + error.what());
        std::terminate();
    } catch (...) {
        logFatal("run loop", "run loop: a task threw something not an exception");
        std::terminate();
    }
}

}  // namespace velmo::platform
