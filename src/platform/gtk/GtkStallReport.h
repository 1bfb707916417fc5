#pragma once

// A diagnostic of the desktop main loop's responsiveness: with
// VELMO_STALL_REPORT=1 in the environment the loop ticks every 5 ms and,
// when it goes, prints to stderr the longest gaps between two ticks (the
// loop was busy that long: a task, layout and drawing, anything on the main
// thread), with their time after start and how many exceeded 50 ms.
//
//   VELMO_STALL_REPORT=1 xvfb-run -a build/bin/velmo ...
//   stall report: 1412 ticks over 7.06 s; longest stall 12.3 ms at 2.41 s; ...

#include <array>
#include <cstdint>
#include <memory>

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
        double atSeconds = 0;
    };
    static int tick(void* self);
    void record(std::int64_t now);

    unsigned source_ = 0;
    std::int64_t started_ = 0;
    std::int64_t last_ = 0;
    std::uint64_t ticks_ = 0;
    std::uint64_t overLimit_ = 0;
    // The longest stalls, longest first.
    std::array<Stall, 5> longest_{};
};

}  // namespace velmo::platform
