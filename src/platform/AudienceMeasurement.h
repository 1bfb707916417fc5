#pragma once

// The audience-measurement component, started once at launch. It counts
// starts of the application, nothing more: the start sends the application's
// name and version (no identifier of the reader or the device) to the
// endpoint the backend was given. Without an endpoint, the default on the
// desktop and headless, nothing leaves the machine: a reader's starts are
// their own business. The sample backend offers an endpoint to point it at.

#include <string>

namespace velmo::platform {

class AudienceMeasurement {
  public:
    // Where starts are sent (an http or https address); empty: nowhere.
    void setEndpoint(std::string endpoint) { endpoint_ = std::move(endpoint); }
    const std::string& endpoint() const { return endpoint_; }

    // Starts the component: the first call in the process sends the start
    // (when there is an endpoint) and answers true; later calls do nothing.
    // Main thread; the start goes out through the platform's HTTP client.
    bool start(const std::string& application, const std::string& version);
    bool isStarted() const { return started_; }

  private:
    std::string endpoint_;
    bool started_ = false;
};

}  // namespace velmo::platform
