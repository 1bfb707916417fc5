#pragma once

// Network availability on the desktop: GLib's network monitor for outside
// hosts; the loopback addresses are always reachable (the sample backend).
// Offline, every host is unreachable. Thread-safe.

#include <atomic>
#include <string>

#include "platform/Network.h"

namespace velmo::platform {

class GtkNetworkMonitor : public NetworkMonitor {
  public:
    bool isReachable(const std::string& hostName) override;
    void setOffline(bool offline) { offline_ = offline; }

  private:
    std::atomic<bool> offline_{false};
};

}  // namespace velmo::platform
