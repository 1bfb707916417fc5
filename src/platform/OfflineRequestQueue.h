#pragma once

// Requests that must reach their server sooner or later (the push
// registration): sent at once while the server's host is reachable;
// otherwise kept and sent when the network monitor reports a change and the
// host is reachable again. A request that fails because the network could
// not be reached (not connected, cannot connect, connection lost, timed
// out) is kept the same way. Kept requests live in memory only, never on
// disk: they may carry credentials. A completion runs once, with the answer
// or a failure of another kind.
//
// One queue an application context (shared()). Main run loop only.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Http.h"
#include "platform/NotificationCenter.h"

namespace velmo::platform {

class OfflineRequestQueue : public std::enable_shared_from_this<OfflineRequestQueue> {
  public:
    using Completion = std::function<void(const HttpResult&)>;

    static std::shared_ptr<OfflineRequestQueue> shared();

    void send(HttpRequest request, Completion completion);
    // Requests waiting for the network.
    std::size_t waitingCount() const { return waiting_.size(); }
    // Whether a failure means the network could not be reached.
    static bool isUnreachableFailure(const HttpResult& result);

  private:
    struct Entry {
        HttpRequest request;
        Completion completion;
    };

    void start(Entry entry);
    void keep(Entry entry);
    void networkChanged();
    static bool hostReachable(const HttpRequest& request);

    std::vector<Entry> waiting_;
    ObserverRegistration networkObservation_;
    bool observing_ = false;
};

}  // namespace velmo::platform
