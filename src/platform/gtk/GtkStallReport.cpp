#include "platform/gtk/GtkStallReport.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmo::platform {

std::unique_ptr<GtkStallReport> GtkStallReport::fromEnvironment() {
    const char* wanted = std::getenv("VELMO_STALL_REPORT");
    if (!wanted || std::string_view(wanted).empty() || std::string_view(wanted) == "0")
        return nullptr;
    return std::make_unique<GtkStallReport>();
}

GtkStallReport::GtkStallReport() : started_(g_get_monotonic_time()), last_(started_) {
    source_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kTickMilliseconds, &GtkStallReport::tick, this,
                                 nullptr);
}

GtkStallReport::~GtkStallReport() {
    if (source_)
        g_source_remove(source_);
    char line[160];
    std::snprintf(line, sizeof line,
                  "stall report: %llu ticks of %d ms over %.2f s; %llu stalls over %.0f ms; "
                  "longest:",
                  static_cast<unsigned long long>(ticks_), kTickMilliseconds,
                  static_cast<double>(last_ - started_) / 1e6,
                  static_cast<unsigned long long>(overLimit_), kStallLimitMilliseconds);
    std::string text = line;
    for (const Stall& stall : longest_) {
        if (stall.milliseconds <= 0)
            break;
        std::snprintf(line, sizeof line, " %.1f ms at %.2f s,", stall.milliseconds,
                      stall.atSeconds);
        text += line;
    }
    if (text.back() == ',')
        text.pop_back();
    std::fprintf(stderr, "%s\n", text.c_str());
}

int GtkStallReport::tick(void* self) {
    static_cast<GtkStallReport*>(self)->record(g_get_monotonic_time());
    return G_SOURCE_CONTINUE;
}

void GtkStallReport::record(std::int64_t now) {
    ++ticks_;
    // A gap longer than the interval is time the loop could not tick.
    double stalled = static_cast<double>(now - last_) / 1e3 - kTickMilliseconds;
    last_ = now;
    if (stalled <= 0)
        return;
    if (stalled > kStallLimitMilliseconds)
        ++overLimit_;
    Stall stall{stalled, static_cast<double>(now - started_) / 1e6};
    auto place = std::find_if(longest_.begin(), longest_.end(),
                              [&](const Stall& kept) { return kept.milliseconds < stalled; });
    if (place == longest_.end())
        return;
    std::move_backward(place, longest_.end() - 1, longest_.end());
    *place = stall;
}

}  // namespace velmo::platform
