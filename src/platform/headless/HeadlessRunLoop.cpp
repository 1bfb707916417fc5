/*
 * Runs tasks against a virtual clock. A map keyed by due time and sequence holds both posts and
 * timer entries; takeDue() removes the earliest due entry, or waits on the condition variable
 * while background work is registered, and runEntry() runs it and re-queues repeating timers.
 * advance() and runUntil() step the clock to each next due time and drain between steps. A timer
 * handle shares its TimerState with the queued entry, so cancelling clears the flag and the task
 * while the entry stays queued and is skipped once taken.
 */
#include "platform/headless/HeadlessRunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/Log.h"

namespace velmo::platform {

// A timer's task lives here, not in the queue, so cancel() can release what
// the task holds at once, and a repeating timer can be queued again.
struct HeadlessRunLoop::TimerState {
    Task task;
    double interval = 0;
    bool repeats = false;
    // Atomic because cancel() changes it without taking the loop's mutex.
    std::atomic<bool> valid{true};
};

class HeadlessRunLoop::TimerHandle : public Timer {
  public:
    explicit TimerHandle(std::shared_ptr<TimerState> state) : state_(std::move(state)) {}
    void cancel() override {
        // The run loop moves the task out while it runs, so releasing it here
        // is safe even from inside the task itself.
        if (state_->valid.exchange(false))
            state_->task = nullptr;
    }
    bool isValid() const override { return state_->valid; }

  private:
    std::shared_ptr<TimerState> state_;
};

namespace {

// Repeating timers need a smallest interval, or an interval of 0 would keep
// runUntilIdle() busy for ever.
constexpr double kMinimumRepeatInterval = 0.001;

}  // namespace

HeadlessRunLoop::HeadlessRunLoop(double startDate)
    : now_(startDate), mainThread_(std::this_thread::get_id()) {}

HeadlessRunLoop::~HeadlessRunLoop() {
    discardPending();
}

void HeadlessRunLoop::enqueueLocked(double due, Entry entry) {
    // The rising sequence breaks ties, so entries due at the same time run in queue order.
    queue_.emplace(Key{due, sequence_++}, std::move(entry));
}

void HeadlessRunLoop::post(Task task) {
    if (!task)
        return;
    std::lock_guard lock(mutex_);
    enqueueLocked(now_, Entry{std::move(task), nullptr});
    // Notified under the lock: once a worker lets go of it, the loop may be
    // destroyed, so nothing after the unlock may touch it.
    changed_.notify_all();
}

std::shared_ptr<Timer> HeadlessRunLoop::schedule(double seconds, Task task, bool repeats) {
    auto state = std::make_shared<TimerState>();
    state->task = std::move(task);
    state->repeats = repeats;
    // Negative, NaN or infinite delays become 0: schedule(-5, t) fires on the next drain.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // A repeating timer with interval 0 becomes 0.001 s, so it advances the clock instead of
    // spinning.
    state->interval = repeats ? std::max(seconds, kMinimumRepeatInterval) : seconds;
    // A timer with no task is invalid from the start and is never queued.
    if (!state->task)
        state->valid = false;
    {
        std::lock_guard lock(mutex_);
        if (state->valid)
            enqueueLocked(now_ + state->interval, Entry{nullptr, state});
        changed_.notify_all();
    }
    return std::make_shared<TimerHandle>(state);
}

double HeadlessRunLoop::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool HeadlessRunLoop::isMainThread() const {
    return std::this_thread::get_id() == mainThread_.load();
}

void HeadlessRunLoop::claimMainThread() {
    mainThread_ = std::this_thread::get_id();
}

void HeadlessRunLoop::beginBackgroundWork() {
    std::lock_guard lock(mutex_);
    ++backgroundWork_;
}

void HeadlessRunLoop::endBackgroundWork() {
    std::lock_guard lock(mutex_);
    // Clamped so an unmatched end cannot drive the count below zero.
    if (backgroundWork_ > 0)
        --backgroundWork_;
    changed_.notify_all();
}

void HeadlessRunLoop::setDate(double secondsSince1970) {
    std::lock_guard lock(mutex_);
    now_ = secondsSince1970;
}

void HeadlessRunLoop::setBackgroundWaitLimit(double seconds) {
    std::lock_guard lock(mutex_);
    waitLimit_ = seconds;
}

std::optional<HeadlessRunLoop::Entry> HeadlessRunLoop::takeDue(bool wait) {
    std::unique_lock lock(mutex_);
    // The map is ordered by key, so only the first entry needs checking.
    auto dueNow = [this] { return !queue_.empty() && queue_.begin()->first.first <= now_; };
    for (;;) {
        if (dueNow()) {
            auto node = queue_.extract(queue_.begin());
            // The due time is recorded on the entry so a repeating timer can compute its next
            // firing from it.
            node.mapped().due = node.key().first;
            return std::move(node.mapped());
        }
        // Without wait, or with no registered background work, nothing due means idle.
        if (!wait || backgroundWork_ == 0)
            return std::nullopt;
        auto limit = std::chrono::duration<double>(waitLimit_);
        // A false return means the limit passed with nothing due and work still registered.
        if (!changed_.wait_for(lock, limit, [&] { return dueNow() || backgroundWork_ == 0; })) {
            // Copied before unlocking so the log line is built without holding the mutex.
            int outstanding = backgroundWork_;
            lock.unlock();
            log(LogLevel::Warning, "run loop",
                "headless run loop: " + std::to_string(outstanding) +
                    " background work still running after " + std::to_string(waitLimit_) +
                    " s; not waiting any longer");
            return std::nullopt;
        }
    }
}

bool HeadlessRunLoop::runEntry(Entry entry) {
    if (!entry.timer) {
        runLoopTask(entry.task);
        return true;
    }
    auto& timer = *entry.timer;
    // A timer cancelled while queued is dropped and not counted as run.
    if (!timer.valid)
        return false;
    // The task is moved out, so a cancel() from inside it only clears an already empty slot.
    Task task = std::move(timer.task);
    if (!timer.repeats)
        timer.valid = false;
    runLoopTask(task);
    // The task is put back only if the timer survived its own run.
    if (timer.repeats && timer.valid) {
        timer.task = std::move(task);
        std::lock_guard lock(mutex_);
        // The next firing after the current time: a clock set far ahead skips
        // the missed firings, as a real timer would.
        double due = entry.due + timer.interval;
        if (due <= now_)
            due += timer.interval * (std::floor((now_ - due) / timer.interval) + 1);
        enqueueLocked(due, Entry{nullptr, entry.timer});
    }
    return true;
}

bool HeadlessRunLoop::runOnce() {
    claimMainThread();
    // Cancelled timers return false, so the loop keeps taking entries until one really runs.
    while (auto entry = takeDue(true)) {
        if (runEntry(std::move(*entry)))
            return true;
    }
    return false;
}

std::size_t HeadlessRunLoop::runUntilIdle() {
    claimMainThread();
    std::size_t count = 0;
    while (auto entry = takeDue(true)) {
        if (runEntry(std::move(*entry)))
            ++count;
    }
    return count;
}

std::optional<double> HeadlessRunLoop::nextDueDate() const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, entry] : queue_) {
        // Cancelled timers still sit in the queue; they are passed over here.
        if (!entry.timer || entry.timer->valid)
            return key.first;
    }
    return std::nullopt;
}

std::size_t HeadlessRunLoop::advance(double seconds) {
    claimMainThread();
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // The target is fixed before draining, so work run now cannot stretch it.
    double target = now() + seconds;
    std::size_t count = runUntilIdle();
    for (;;) {
        auto next = nextDueDate();
        if (!next || *next > target)
            break;
        {
            std::lock_guard lock(mutex_);
            // The max keeps the clock from going back when it is already past the next due time.
            now_ = std::max(now_, *next);
        }
        count += runUntilIdle();
    }
    {
        std::lock_guard lock(mutex_);
        // Lands exactly on the target even when the last timer was earlier.
        now_ = std::max(now_, target);
    }
    return count + runUntilIdle();
}

bool HeadlessRunLoop::runUntil(const std::function<bool()>& done, double limitSeconds) {
    claimMainThread();
    double end = now() + std::max(0.0, limitSeconds);
    runUntilIdle();
    while (!done()) {
        auto next = nextDueDate();
        // On this exit the clock stays at the last timer run, not at the limit.
        if (!next || *next > end)
            break;
        {
            std::lock_guard lock(mutex_);
            now_ = std::max(now_, *next);
        }
        runUntilIdle();
    }
    return done();
}

void HeadlessRunLoop::discardPending() {
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        // The queue is swapped out under the lock; invalidating and destroying happen outside it.
        dropped.swap(queue_);
    }
    for (auto& [key, entry] : dropped) {
        if (entry.timer && entry.timer->valid.exchange(false))
            entry.timer->task = nullptr;
    }
    // `dropped` goes here, outside the lock: destroying a task may post.
}

std::size_t HeadlessRunLoop::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(queue_.begin(), queue_.end(), [](const auto& e) {
        // Cancelled timers that are still queued are not counted.
        return !e.second.timer || e.second.timer->valid;
    }));
}

int HeadlessRunLoop::backgroundWorkCount() const {
    std::lock_guard lock(mutex_);
    return backgroundWork_;
}

}  // namespace velmo::platform
