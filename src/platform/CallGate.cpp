/*
 * Tracks which threads are inside the gate: enter records the calling thread under the mutex
 * unless the gate is closed, and leave removes one record and wakes any closer. close sets the
 * flag, then waits until only its own thread's records remain.
 */
#include "platform/CallGate.h"

#include <algorithm>

namespace velmo::platform {

bool CallGate::enter() {
    std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    inFlight_.push_back(std::this_thread::get_id());
    return true;
}

void CallGate::leave() {
    {
        std::lock_guard lock(mutex_);
        // Only one entry is erased, so a thread that entered twice stays recorded until its second
        // leave.
        auto found = std::find(inFlight_.begin(), inFlight_.end(), std::this_thread::get_id());
        if (found != inFlight_.end())
            inFlight_.erase(found);
    }
    left_.notify_all();
}

void CallGate::close() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    const auto self = std::this_thread::get_id();
    left_.wait(lock, [&] {
        return std::all_of(inFlight_.begin(), inFlight_.end(),
                           [&](const std::thread::id& id) { return id == self; });
    });
}

}  // namespace velmo::platform
