#pragma once

// One line per request on stdout, flushed at once so that a script or test
// reading the backend's output sees requests as they happen.

#include <httplib.h>

#include <mutex>
#include <string>
#include <string_view>

namespace velmo::backend {

// Handlers put a short note on what they did (served, stalled, cut short)
// into this response header; the log line carries it.
inline constexpr const char* kNoteHeader = "X-Velmo-Backend";

class RequestLog {
  public:
    void line(std::string_view text);
    // "GET /config/Velmo.db -> 200 (note)"
    void request(const httplib::Request& request, const httplib::Response& response);

  private:
    std::mutex mutex_;
};

}  // namespace velmo::backend
