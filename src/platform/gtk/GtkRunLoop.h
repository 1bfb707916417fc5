#pragma once

// The desktop main loop: GLib's default main context on the thread that
// built it. Posts from any thread run in order on a later turn; timers are
// GLib timeouts on the real clock. Background work is counted, so the
// automation can wait for outstanding I/O before it calls the loop idle.
// VELMO_STALL_REPORT=1 prints the loop's longest stalls at the end
// (GtkStallReport.h).
// A task that throws stops the process (see RunLoop.h).

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/RunLoop.h"
#include "platform/gtk/GtkStallReport.h"

namespace velmo::platform {

class GtkRunLoop : public RunLoop {
  public:
    GtkRunLoop();
    ~GtkRunLoop() override;
    GtkRunLoop(const GtkRunLoop&) = delete;
    GtkRunLoop& operator=(const GtkRunLoop&) = delete;

    // RunLoop
    void post(Task task) override;
    std::shared_ptr<Timer> schedule(double seconds, Task task, bool repeats = false) override;
    double now() const override;
    bool isMainThread() const override;
    void beginBackgroundWork() override;
    void endBackgroundWork() override;

    int backgroundWorkCount() const { return background_.load(); }
    // Runs one turn of the main context; answers whether anything ran.
    bool iterate(bool mayBlock);
    // Drops every posted task that has not run yet (on shutdown).
    void discardPending();

  private:
    static int drainPosted(void* self);
    void runPosted();

    std::mutex mutex_;
    std::deque<Task> posted_;
    unsigned drainSource_ = 0;
    std::atomic<int> background_{0};
    std::thread::id mainThread_;
    std::unique_ptr<GtkStallReport> stallReport_ = GtkStallReport::fromEnvironment();
};

}  // namespace velmo::platform
