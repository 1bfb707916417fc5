#pragma once

// Network availability for a host name.

#include <string>

namespace velmo::platform {

// Posted on the main run loop (no sender, no user info) when a monitor's
// answer may have changed; observers ask isReachable again.
inline constexpr const char* kNetworkReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";

class NetworkMonitor {
  public:
    virtual ~NetworkMonitor() = default;
    virtual bool isReachable(const std::string& hostName) = 0;
};

}  // namespace velmo::platform
