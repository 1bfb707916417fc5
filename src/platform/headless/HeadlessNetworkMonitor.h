#pragma once

// Network availability under the test's control: one flag for every host,
// optionally overridden per host name. Thread-safe.
//
// Once announceChanges() has been called, every change of an answer posts
// "kNetworkReachabilityChangedNotification" on a later turn of the main
// loop, as a real monitor reports from its own thread.

#include <map>
#include <mutex>
#include <string>

#include "platform/Network.h"

namespace velmo::platform {

class NotificationCenter;
class RunLoop;

class HeadlessNetworkMonitor : public NetworkMonitor {
  public:
    bool isReachable(const std::string& hostName) override;

    // Every host without an override answers this (default: reachable).
    void setReachable(bool reachable);
    // Overrides one host name.
    void setReachable(const std::string& hostName, bool reachable);
    void clearHostOverrides();

    // Changes from now on are posted to the centre on the loop; both outlive
    // the monitor.
    void announceChanges(NotificationCenter& center, RunLoop& loop);

  private:
    void announce();

    std::mutex mutex_;
    bool reachable_ = true;
    std::map<std::string, bool> hosts_;
    NotificationCenter* center_ = nullptr;
    RunLoop* loop_ = nullptr;
};

}  // namespace velmo::platform
