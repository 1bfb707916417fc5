#pragma once

// Set once when the server stops; stalled requests wait on it so that no
// request outlives the server.

#include <condition_variable>
#include <mutex>

namespace velmo::backend {

class ShutdownSignal {
  public:
    // Waits for the given time; answers false when the server stopped first.
    bool sleepFor(double seconds);
    void trigger();
    bool triggered() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool triggered_ = false;
};

}  // namespace velmo::backend
