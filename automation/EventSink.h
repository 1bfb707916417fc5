#pragma once

// Writes the runner's events: one compact JSON object per line, each with an
// "event" member first. Events come from the main thread and from background
// threads (log lines, HTTP requests), so writing is serialised.

#include <cstdio>
#include <mutex>
#include <string_view>

#include "platform/Value.h"

namespace velmo::runner {

class EventSink {
  public:
    explicit EventSink(std::FILE* out) : out_(out) {}

    void emit(std::string_view event, const Dictionary& fields = {});

  private:
    std::mutex mutex_;
    std::FILE* out_;
};

}  // namespace velmo::runner
