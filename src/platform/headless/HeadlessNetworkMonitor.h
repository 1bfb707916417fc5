#pragma once

// Network availability under the test's control: one flag for every host,
// optionally overridden per host name. Thread-safe.

#include <map>
#include <mutex>
#include <string>

#include "platform/Network.h"

namespace velmo::platform {

class HeadlessNetworkMonitor : public NetworkMonitor {
  public:
    bool isReachable(const std::string& hostName) override;

    // Every host without an override answers this (default: reachable).
    void setReachable(bool reachable);
    // Overrides one host name.
    void setReachable(const std::string& hostName, bool reachable);
    void clearHostOverrides();

  private:
    std::mutex mutex_;
    bool reachable_ = true;
    std::map<std::string, bool> hosts_;
};

}  // namespace velmo::platform
