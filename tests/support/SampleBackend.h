#pragma once

// velmo-backend started by a test on a free port, serving the built bundle,
// stopped (and expected to stop cleanly) when the object goes.

#include <memory>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "support/ChildProcess.h"

namespace velmo::testing {

class SampleBackend {
  public:
    explicit SampleBackend(const std::vector<std::string>& switches = {});
    ~SampleBackend();

    bool running() const { return port_ > 0; }
    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // POST /_control/<service>?<query>; answers the switches in force (null
    // when the request failed).
    Value control(const std::string& service, const std::string& query);
    // GET /_control/<service>.
    Value describe(const std::string& service);

  private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = -1;
};

}  // namespace velmo::testing
