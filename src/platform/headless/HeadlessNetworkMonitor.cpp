#include "platform/headless/HeadlessNetworkMonitor.h"

namespace velmo::platform {

bool HeadlessNetworkMonitor::isReachable(const std::string& hostName) {
    std::lock_guard lock(mutex_);
    auto found = hosts_.find(hostName);
    return found != hosts_.end() ? found->second : reachable_;
}

void HeadlessNetworkMonitor::setReachable(bool reachable) {
    std::lock_guard lock(mutex_);
    reachable_ = reachable;
}

void HeadlessNetworkMonitor::setReachable(const std::string& hostName, bool reachable) {
    std::lock_guard lock(mutex_);
    hosts_[hostName] = reachable;
}

void HeadlessNetworkMonitor::clearHostOverrides() {
    std::lock_guard lock(mutex_);
    hosts_.clear();
}

}  // namespace velmo::platform
