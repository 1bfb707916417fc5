#pragma once

// Network availability on the desktop: GLib's network monitor for outside
// hosts; the loopback addresses are always reachable (the sample backend).
// Offline, every host is unreachable. Thread-safe.
//
// GLib's changes of the network are posted to the notification centre as
// "kNetworkReachabilityChangedNotification" (on the main loop, where GLib
// reports them).

#include <atomic>
#include <string>

#include "platform/Network.h"

namespace velmo::platform {

class NotificationCenter;

class GtkNetworkMonitor : public NetworkMonitor {
  public:
    // The centre outlives the monitor. Made on the main thread.
    explicit GtkNetworkMonitor(NotificationCenter& center);
    ~GtkNetworkMonitor() override;
    GtkNetworkMonitor(const GtkNetworkMonitor&) = delete;
    GtkNetworkMonitor& operator=(const GtkNetworkMonitor&) = delete;

    bool isReachable(const std::string& hostName) override;
    void setOffline(bool offline) { offline_ = offline; }

  private:
    static void networkChanged(void* monitor, int available, void* self);

    NotificationCenter& center_;
    void* glibMonitor_ = nullptr;
    std::atomic<bool> offline_{false};
};

}  // namespace velmo::platform
