/*
 * Measures how responsive the main loop is by ticking a GLib timeout every kTickMilliseconds and
 * counting any gap beyond that interval as a stall. The constructor records the start on the
 * monotonic clock and on the thread's processor clock, then installs the timeout. Each tick passes
 * both clocks to record, which keeps the longest stall, counts every stall over the limit and
 * lists the first kListed of them. The destructor removes the timeout and writes one summary line
 * to stderr, so the report appears only when the object is destroyed.
 */
#include "platform/gtk/GtkStallReport.h"

#include <glib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmo::platform {

namespace {

// Processor time of the calling thread in microseconds; deltas between calls from the same thread
// give that thread's own busy time.
std::int64_t threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Nanoseconds are truncated: 1 s and 2,500 ns gives 1,000,002.
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

std::unique_ptr<GtkStallReport> GtkStallReport::fromEnvironment() {
    const char* wanted = std::getenv("VELMO_STALL_REPORT");
    // An unset variable, an empty one or "0" means no report; any other value, such as "yes",
    // turns it on.
    if (!wanted || std::string_view(wanted).empty() || std::string_view(wanted) == "0")
        return nullptr;
    return std::make_unique<GtkStallReport>();
}

GtkStallReport::GtkStallReport()
    : started_(g_get_monotonic_time()), last_(started_), lastCpu_(threadCpuMicroseconds()) {
    // `this` is passed with no destroy notify, so the source must not outlive the object; the
    // destructor removes it, and copying is deleted for the same reason.
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kTickMilliseconds, &GtkStallReport::tick, this,
                                 nullptr);
}

GtkStallReport::~GtkStallReport() {
    if (source_)
        g_source_remove(source_);
    char line[200];
    std::snprintf(line, sizeof line,
                  "stall report: %llu ticks of %d ms over %.2f s; longest stall %.1f ms (cpu "
                  "%.1f) at %.2f s; %llu stalls over %.0f ms",
                  static_cast<unsigned long long>(ticks_), kTickMilliseconds,
                  static_cast<double>(last_ - started_) / 1e6, longest_.milliseconds,
                  longest_.cpuMilliseconds, longest_.atSeconds,
                  static_cast<unsigned long long>(overLimit_), kStallLimitMilliseconds);
    std::string text = line;
    const char* separator = ": ";
    // The first listed stall follows ": " and the rest follow ", ", so with no listed stalls the
    // line ends at the count.
    for (const Stall& stall : listed_) {
        std::snprintf(line, sizeof line, "%s%.1f ms (cpu %.1f) at %.2f s", separator,
                      stall.milliseconds, stall.cpuMilliseconds, stall.atSeconds);
        text += line;
        separator = ", ";
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

int GtkStallReport::tick(void* self) {
    static_cast<GtkStallReport*>(self)->record(g_get_monotonic_time(), threadCpuMicroseconds());
    // Returning CONTINUE keeps the timeout firing until the destructor removes it.
    return G_SOURCE_CONTINUE;
}

void GtkStallReport::record(std::int64_t now, std::int64_t cpuNow) {
    // Example: with last_ at 1,000,000 µs and now at 1,243,700 µs the stall is 243.7 − 5 = 238.7
    // ms. A tick that arrives on time gives about 0 ms, and an early one gives a negative value,
    // which never becomes the longest stall or a listed one.
    ++ticks_;
    // A gap longer than the interval is time the loop could not tick.
    Stall stall{static_cast<double>(now - last_) / 1e3 - kTickMilliseconds,
                static_cast<double>(cpuNow - lastCpu_) / 1e3,
                static_cast<double>(now - started_) / 1e6};
    last_ = now;
    lastCpu_ = cpuNow;
    if (stall.milliseconds > longest_.milliseconds)
        longest_ = stall;
    // The comparison is strict, so a stall of exactly 50 ms is not counted.
    if (stall.milliseconds > kStallLimitMilliseconds) {
        ++overLimit_;
        // overLimit_ keeps counting after the list is full, so the count can exceed the number of
        // stalls printed.
        if (listed_.size() < kListed)
            listed_.push_back(stall);
    }
}

}  // namespace velmo::platform
