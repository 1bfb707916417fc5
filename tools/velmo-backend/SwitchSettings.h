#pragma once

// A service's own switch values: the ones in force and the ones the command
// line set, which a reset goes back to. Any thread (the server answers on
// several).

#include <mutex>
#include <utility>

namespace velmo::backend {

template <typename Settings>
class SwitchSettings {
  public:
    explicit SwitchSettings(Settings initial = {})
        : current_(initial), initial_(std::move(initial)) {}

    // A copy of the values in force.
    Settings get() const {
        std::lock_guard lock(mutex_);
        return current_;
    }
    // Changes the values in force under the lock.
    template <typename Change>
    void change(Change&& change) {
        std::lock_guard lock(mutex_);
        std::forward<Change>(change)(current_);
    }
    void keepAsInitial() {
        std::lock_guard lock(mutex_);
        initial_ = current_;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        current_ = initial_;
    }

  private:
    mutable std::mutex mutex_;
    Settings current_, initial_;
};

}  // namespace velmo::backend
