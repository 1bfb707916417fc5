#pragma once

// The main run loop: the one thread that owns screens, the bridge and every
// answer. Work is run on a later turn, after a delay, or repeatedly; other
// threads hand results to it with post(). The loop's thread is the one that
// made it (headless: and the one that last ran it); main-only code checks it
// with VELMO_ASSERT_MAIN_THREAD() (platform/MainThread.h).
//
// A task that throws is a programming error on both backends: the loop logs
// the exception's text at ERROR and stops the process with std::terminate.

#include <chrono>
#include <functional>
#include <memory>

namespace velmo::platform {

using Task = std::function<void()>;

// A scheduled call. Cancelling stops a call that has not run yet (hold the
// handle in a ScopedTimer to cancel it when the holder goes); a repeating
// timer runs until cancelled.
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
    // Runs the task now when called on the main loop, else posts it there.
    void runOnMain(Task task) {
        if (isMainThread())
            task();
        else
            post(std::move(task));
    }
};

// Runs one task of a loop under the rule above; both backends run every task
// (posted or timed) through it.
void runLoopTask(const Task& task);

// Keeps a background-work registration for its lifetime.
class BackgroundWork {
  public:
    explicit BackgroundWork(RunLoop& loop) : loop_(&loop) { loop_->beginBackgroundWork(); }
    ~BackgroundWork() {
        if (loop_)
            loop_->endBackgroundWork();
    }
    BackgroundWork(BackgroundWork&& other) noexcept : loop_(other.loop_) { other.loop_ = nullptr; }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    BackgroundWork& operator=(BackgroundWork&&) = delete;

  private:
    RunLoop* loop_;
};

// Holds a timer and cancels it when destroyed or given another one: keep one
// as a member so a timer never fires into an object that is gone.
class ScopedTimer {
  public:
    ScopedTimer() = default;
    explicit ScopedTimer(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}
    ~ScopedTimer() { cancel(); }
    ScopedTimer(ScopedTimer&&) noexcept = default;
    ScopedTimer& operator=(ScopedTimer&& other) noexcept {
        if (this != &other) {
            cancel();
            timer_ = std::move(other.timer_);
        }
        return *this;
    }
    ScopedTimer(const ScopedTimer&) = delete;
    ScopedTimer& operator=(const ScopedTimer&) = delete;

    void cancel() {
        if (timer_)
            timer_->cancel();
        timer_.reset();
    }
    bool isValid() const { return timer_ && timer_->isValid(); }
    const std::shared_ptr<Timer>& timer() const { return timer_; }

  private:
    std::shared_ptr<Timer> timer_;
};

}  // namespace velmo::platform
