/*
 * Sends each request at once when its host reads as reachable; otherwise it parks the entry in
 * waiting_ and subscribes to reachability changes. keep() registers a single observer only while
 * something waits. networkChanged() sends the now-reachable entries back through start() and drops
 * the observation once waiting_ is empty. A failure that isUnreachableFailure() accepts sends the
 * entry back to keep(), so its completion runs only with a final answer.
 */
#include "platform/OfflineRequestQueue.h"

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"

namespace velmo::platform {

std::shared_ptr<OfflineRequestQueue> OfflineRequestQueue::shared() {
    return AppContext::current().shared<OfflineRequestQueue>();
}

bool OfflineRequestQueue::isUnreachableFailure(const HttpResult& result) {
    // A success, or a failure with no error detail, is not treated as unreachable.
    if (result.ok() || !result.error)
        return false;
    switch (result.error->code) {
        case HttpError::NotConnected:
        case HttpError::CannotConnect:
        case HttpError::NetworkConnectionLost:
        case HttpError::TimedOut:
            return true;
        default:
            return false;
    }
}

bool OfflineRequestQueue::hostReachable(const HttpRequest& request) {
    auto parsed = http::parseUrl(request.url, http::UrlSource::Request);
    // An address that does not parse asks about an empty host name.
    return current().network().isReachable(parsed ? parsed->host : std::string());
}

void OfflineRequestQueue::send(HttpRequest request, Completion completion) {
    VELMO_ASSERT_MAIN_THREAD();
    Entry entry{std::move(request), std::move(completion)};
    if (!hostReachable(entry.request)) {
        keep(std::move(entry));
        return;
    }
    start(std::move(entry));
}

void OfflineRequestQueue::start(Entry entry) {
    // The callback holds the queue weakly: once the queue is gone, even an unreachable failure
    // goes straight to the completion instead of being kept.
    std::weak_ptr<OfflineRequestQueue> weakSelf = weak_from_this();
    // The request is copied before the entry moves into shared, because keep() may need the whole
    // entry again.
    HttpRequest request = entry.request;
    // Shared so the callback can move the entry out when it keeps it.
    auto shared = std::make_shared<Entry>(std::move(entry));
    current().http().start(std::move(request),
                           HttpCallbacks{{}, {}, [weakSelf, shared](const HttpResult& result) {
                                             auto self = weakSelf.lock();
                                             if (self && isUnreachableFailure(result)) {
                                                 self->keep(std::move(*shared));
                                                 return;
                                             }
                                             if (shared->completion)
                                                 shared->completion(result);
                                         }});
}

void OfflineRequestQueue::keep(Entry entry) {
    // The address may name the request; its headers (credentials) never go
    // into the log.
    log("Request kept until the network is back: " + entry.request.method + " " +
        entry.request.url);
    waiting_.push_back(std::move(entry));
    // One observation serves every waiting entry.
    if (observing_)
        return;
    observing_ = true;
    std::weak_ptr<OfflineRequestQueue> weakSelf = weak_from_this();
    auto& center = current().notifications();
    networkObservation_ =
        ObserverRegistration(center, center.addObserver(kNetworkReachabilityChangedNotification,
                                                        nullptr, [weakSelf](const Notification&) {
                                                            // The check itself runs through the main loop, and
                                                            // the weak pointer skips it when the queue is gone
                                                            // by then.
                                                            mainLoop().runOnMain([weakSelf] {
                                                                if (auto self = weakSelf.lock())
                                                                    self->networkChanged();
                                                            });
                                                        }));
}

void OfflineRequestQueue::networkChanged() {
    std::vector<Entry> ready;
    std::vector<Entry> still;
    for (Entry& entry : waiting_) {
        if (hostReachable(entry.request)) {
            ready.push_back(std::move(entry));
        } else {
            still.push_back(std::move(entry));
        }
    }
    // Entries that are still unreachable keep their order.
    waiting_ = std::move(still);
    if (waiting_.empty()) {
        // Resetting the registration removes the observer, and observing_ is cleared, so a later
        // keep() registers again.
        networkObservation_.reset();
        observing_ = false;
    }
    // Started only after waiting_ is rebuilt, so any keep() a start leads to appends to the new
    // list.
    for (Entry& entry : ready)
        start(std::move(entry));
}

}  // namespace velmo::platform
