/*
 * Answers reachability from per-host overrides with one fallback flag, all guarded by one mutex.
 * Each setter that really changes the stored answers then calls announce(), which posts the change
 * notification through the run loop once announceChanges() has supplied a centre and a loop.
 */
#include "platform/headless/HeadlessNetworkMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace velmo::platform {

bool HeadlessNetworkMonitor::isReachable(const std::string& hostName) {
    std::lock_guard lock(mutex_);
    auto found = hosts_.find(hostName);
    // A host override wins even when it equals the fallback flag; hosts without one answer the
    // fallback.
    return found != hosts_.end() ? found->second : reachable_;
}

void HeadlessNetworkMonitor::setReachable(bool reachable) {
    {
        std::lock_guard lock(mutex_);
        if (reachable_ == reachable)
            return;
        reachable_ = reachable;
    }
    announce();
}

void HeadlessNetworkMonitor::setReachable(const std::string& hostName, bool reachable) {
    {
        std::lock_guard lock(mutex_);
        auto found = hosts_.find(hostName);
        // Setting the value a host already has posts nothing.
        if (found != hosts_.end() && found->second == reachable)
            return;
        hosts_[hostName] = reachable;
    }
    announce();
}

void HeadlessNetworkMonitor::clearHostOverrides() {
    {
        std::lock_guard lock(mutex_);
        if (hosts_.empty())
            return;
        hosts_.clear();
    }
    announce();
}

void HeadlessNetworkMonitor::announceChanges(NotificationCenter& center, RunLoop& loop) {
    std::lock_guard lock(mutex_);
    center_ = &center;
    loop_ = &loop;
}

void HeadlessNetworkMonitor::announce() {
    NotificationCenter* center = nullptr;
    RunLoop* loop = nullptr;
    {
        std::lock_guard lock(mutex_);
        center = center_;
        loop = loop_;
    }
    // Before announceChanges() nothing is posted, and such changes are not queued for later.
    if (!center || !loop)
        return;
    // Only the centre pointer is captured; the notification goes out on a later turn of the loop,
    // never inside the setter.
    loop->post([center] { center->post(kNetworkReachabilityChangedNotification); });
}

}  // namespace velmo::platform
