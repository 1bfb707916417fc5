#pragma once

// Internal to the screen model (platform/ui/*.cpp): how it reaches the
// backend's screen host and the main loop.

#include <functional>
#include <utility>

#include "platform/Platform.h"

namespace velmo::ui::detail {

// Tells the installed platform's screen host of a change; with no platform
// installed there is nobody to tell.
template <class Call>
void tellHost(Call&& call) {
    if (platform::Platform::isInstalled()) {
        std::forward<Call>(call)(platform::Platform::current().screenHost());
    }
}

// Runs the task on a later turn of the main loop: the second half of every
// transition (did-appear, did-disappear, completions).
inline void later(std::function<void()> task) {
    platform::mainLoop().post(std::move(task));
}

}  // namespace velmo::ui::detail
