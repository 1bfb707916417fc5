/*
 * Lets stalled requests sleep on a condition variable that one trigger wakes for good. Once
 * triggered_ is set it stays set, so any later sleepFor answers false at once.
 */
#include "ShutdownSignal.h"

#include <chrono>

namespace velmo::backend {

bool ShutdownSignal::sleepFor(double seconds) {
    std::unique_lock lock(mutex_);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    return !changed_.wait_until(lock, until, [this] { return triggered_; });
}

void ShutdownSignal::trigger() {
    {
        std::lock_guard lock(mutex_);
        triggered_ = true;
    }
    // Notifying after the lock is released lets woken sleepers take the mutex straight away.
    changed_.notify_all();
}

bool ShutdownSignal::triggered() const {
    std::lock_guard lock(mutex_);
    return triggered_;
}

}  // namespace velmo::backend
