#pragma once

// The headless main loop: a virtual clock that only moves when a test (or the
// headless runner) says so, and a deterministic queue of work.
//
// Order: every piece of work carries a due time and a sequence number; the
// loop runs the earliest due time first and, at equal times, the one queued
// first. Posts are due "now", so posts run in FIFO order and a timer due now
// runs in the order it was scheduled relative to them.
//
// The main thread is the one that made the loop and, from then on, the one
// that last ran it (runOnce, runUntilIdle, advance, runUntil): a test thread
// that built the platform is the main thread.
//
// A task that throws stops the process (see RunLoop.h).
//
// Background work (operation queues, HTTP requests) registers with
// beginBackgroundWork()/endBackgroundWork(); runUntilIdle() and advance()
// block on a condition variable until that work has posted its results and
// ended, so a test never sleeps on real time. Work must post its results
// before it ends its registration (BackgroundWork's destructor does this
// naturally when it lives in the same scope as the post).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/RunLoop.h"

namespace velmo::platform {

class HeadlessRunLoop : public RunLoop {
  public:
    // 2026-12-13 09:00:00 UTC.
    static constexpr double kDefaultStartDate = 1797152400.0;

    explicit HeadlessRunLoop(double startDate = kDefaultStartDate);
    ~HeadlessRunLoop() override;
    HeadlessRunLoop(const HeadlessRunLoop&) = delete;
    HeadlessRunLoop& operator=(const HeadlessRunLoop&) = delete;

    // RunLoop
    void post(Task task) override;
    std::shared_ptr<Timer> schedule(double seconds, Task task, bool repeats = false) override;
    double now() const override;
    bool isMainThread() const override;
    void beginBackgroundWork() override;
    void endBackgroundWork() override;

    // Sets the virtual clock (seconds since 1970). Timers keep their due
    // times; setting the clock past them makes them due.
    void setDate(double secondsSince1970);

    // Runs the next piece of work that is due. When nothing is due but
    // background work is outstanding, waits for it to post or end first.
    // Answers whether something ran. Never moves the clock.
    bool runOnce();

    // Runs everything that is due, including what that work posts or
    // schedules for now, waiting for outstanding background work, until
    // nothing due is left and no background work is registered. Never moves
    // the clock. Answers how many pieces of work ran.
    std::size_t runUntilIdle();

    // Moves the clock forward by `seconds`, running each timer at its own due
    // time (in time order) with runUntilIdle() between them, and ends idle at
    // the new time.
    std::size_t advance(double seconds);

    // Runs and advances timer by timer until `done` answers true, or until
    // `limitSeconds` of virtual time have passed. Answers done().
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 60);

    // Drops every queued task and timer without running it (the platform
    // does this on shutdown, while it is still installed).
    void discardPending();

    // Inspection.
    std::size_t pendingCount() const;           // queued work, due or not
    std::optional<double> nextDueDate() const;  // of the earliest queued work
    int backgroundWorkCount() const;

    // How long (real time) runUntilIdle waits for background work that posts
    // nothing before it gives up with a log line instead of hanging the test.
    void setBackgroundWaitLimit(double seconds);

  private:
    struct TimerState;
    class TimerHandle;
    struct Entry {
        Task task;
        std::shared_ptr<TimerState> timer;  // null for posts
        double due = 0;                     // filled in when taken off the queue
    };
    using Key = std::pair<double, std::uint64_t>;  // due time, sequence

    void claimMainThread();
    // Takes the next due entry (due <= now) off the queue; waits for background
    // work when `wait` and nothing is due. Answers none when idle.
    std::optional<Entry> takeDue(bool wait);
    bool runEntry(Entry entry);  // false for a timer cancelled meanwhile
    void enqueueLocked(double due, Entry entry);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Key, Entry> queue_;
    std::uint64_t sequence_ = 0;
    double now_;
    int backgroundWork_ = 0;
    double waitLimit_ = 60;
    std::atomic<std::thread::id> mainThread_;
};

}  // namespace velmo::platform
