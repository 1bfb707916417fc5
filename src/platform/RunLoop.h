#pragma once

// The main run loop: the one thread that owns screens, the bridge and every
// answer. Work is run on a later turn, after a delay, or repeatedly; other
// threads hand results to it with post().

#include <chrono>
#include <functional>
#include <memory>

namespace velmo::platform {

using Task = std::function<void()>;

// A scheduled call. Cancelling (or destroying every copy of the handle with
// cancelOnDestroy) stops a call that has not run yet; a repeating timer runs
// until cancelled.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void cancel() = 0;
    virtual bool isValid() const = 0;
};

class RunLoop {
public:
    virtual ~RunLoop() = default;

    // Runs the task on a later turn of the main loop (never inline).
    // Thread-safe: this is how background work hands results to the main thread.
    virtual void post(Task task) = 0;

    // Runs the task once after the delay (seconds), or every interval when
    // repeating. Main thread only.
    virtual std::shared_ptr<Timer> schedule(double seconds, Task task, bool repeats = false) = 0;

    // The current time in seconds since 1970: the real clock on the desktop,
    // the virtual clock headless.
    virtual double now() const = 0;

    // Whether the caller runs on the main loop's thread.
    virtual bool isMainThread() const = 0;

    // Background work that will post back to the loop registers here, so a
    // headless run can wait for outstanding I/O before it calls itself idle.
    virtual void beginBackgroundWork() = 0;
    virtual void endBackgroundWork() = 0;

    // Convenience: runs the task after the delay, ignoring the handle.
    void after(double seconds, Task task) { schedule(seconds, std::move(task)); }
};

// Keeps a background-work registration for its lifetime.
class BackgroundWork {
public:
    explicit BackgroundWork(RunLoop& loop) : loop_(&loop) { loop_->beginBackgroundWork(); }
    ~BackgroundWork() {
        if (loop_) loop_->endBackgroundWork();
    }
    BackgroundWork(BackgroundWork&& other) noexcept : loop_(other.loop_) { other.loop_ = nullptr; }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    BackgroundWork& operator=(BackgroundWork&&) = delete;

private:
    RunLoop* loop_;
};

}  // namespace velmo::platform
