#pragma once

// velmo-backend started by a test on a free port (it names the port on its
// first line), serving the built bundle; stopped when the object goes, and a
// backend that does not end with status 0 (a crash, a sanitizer report)
// fails the test.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"
#include "support/ChildProcess.h"

namespace velmo::testing {

class SampleBackend {
  public:
    explicit SampleBackend(const std::vector<std::string>& arguments = {});
    ~SampleBackend();
    SampleBackend(const SampleBackend&) = delete;
    SampleBackend& operator=(const SampleBackend&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path = "") const;
    // Reads the backend's log until a line holds the fragment; false when
    // none does within the time.
    bool waitForLine(std::string_view fragment,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Stops the backend and answers every line it logged after the first.
    std::vector<std::string> stopAndReadLog();

    // POST /_control/<service>?<query>: answers the switches in force (null
    // when the request failed).
    Value control(const std::string& service, const std::string& query);
    // GET /_control/<service>.
    Value describe(const std::string& service);

  private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = -1;
    bool stopped_ = false;
    std::vector<std::string> log_;
};

}  // namespace velmo::testing
