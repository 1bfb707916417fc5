#pragma once

// Network availability for a host name.

#include <string>

namespace velmo::platform {

class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    virtual bool isReachable(const std::string& hostName) = 0;
};

}  // namespace velmo::platform
