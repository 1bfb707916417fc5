#pragma once

// A diagnostic of the desktop main loop's responsiveness: with
// VELMO_STALL_REPORT=1 in the environment the loop ticks every 5 ms and,
// when it goes, prints to stderr its longest stall (the longest gap between
// two ticks, less the tick: the loop was busy that long with a task, layout
// and drawing, anything on the main thread) and every stall over 50 ms in
// order, each with its time after start and the main thread's own processor
// time in it (much less than the stall: the thread waited, for the disk or
// for a busy machine).
//
//   VELMO_STALL_REPORT=1 xvfb-run -a build/bin/velmo ...
//   stall report: 2581 ticks of 5 ms over 18.58 s; longest stall 238.7 ms (cpu 178.2)
//   at 14.16 s; 2 stalls over 50 ms: 238.7 ms (cpu 178.2) at 14.16 s, 61.0 ms ...

#include <cstdint>
#include <memory>
#include <vector>

namespace velmo::platform {

class GtkStallReport {
  public:
    static constexpr int kTickMilliseconds = 5;
    static constexpr double kStallLimitMilliseconds = 50;

    // A report when the environment asks for one, else none.
    static std::unique_ptr<GtkStallReport> fromEnvironment();

    GtkStallReport();
    ~GtkStallReport();  // stops ticking and prints the report
    GtkStallReport(const GtkStallReport&) = delete;
    GtkStallReport& operator=(const GtkStallReport&) = delete;

  private:
    struct Stall {
        double milliseconds = 0;
        double cpuMilliseconds = 0;
        double atSeconds = 0;
    };
    // At most this many stalls over the limit are listed.
    static constexpr std::size_t kListed = 100;

    static int tick(void* self);
    void record(std::int64_t now, std::int64_t cpuNow);

    unsigned source_ = 0;
    std::int64_t started_ = 0;  // microseconds, monotonic clock
    std::int64_t last_ = 0;
    std::int64_t lastCpu_ = 0;  // microseconds of the main thread's processor time
    std::uint64_t ticks_ = 0;
    Stall longest_;
    std::uint64_t overLimit_ = 0;
    std::vector<Stall> listed_;
};

}  // namespace velmo::platform
