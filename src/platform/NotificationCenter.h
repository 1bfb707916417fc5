#pragma once

// The notification centre: named notifications with an optional sender and a
// user-info dictionary, delivered synchronously to observers on the posting
// thread (the application posts on the main run loop).
//
// Any thread may add, remove and post. Once removeObserver() returns, the
// observer is never called again: a delivery to it under way on another
// thread is waited for (see CallGate for the one exception, an observer
// removed from inside a delivery on the same thread).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo::platform {

struct Notification {
    std::string name;
    // The sender, compared by identity only; may be null.
    const void* object = nullptr;
    Value userInfo;
    // Objects that are not values (content items, for instance), for
    // observers that know what the sender attaches; empty for most.
    std::any attachment;
};

using ObserverToken = std::uint64_t;

class NotificationCenter {
  public:
    // Observes notifications with that name (every name when empty) and, when
    // object is not null, only those sent by that object.
    ObserverToken addObserver(std::string name, const void* object,
                              std::function<void(const Notification&)> callback);
    void removeObserver(ObserverToken token);

    void post(const std::string& name, const void* object = nullptr, Value userInfo = {},
              std::any attachment = {});

  private:
    struct Observer;
    // Guards the list only; observers are called without it.
    std::mutex mutex_;
    std::vector<std::shared_ptr<Observer>> observers_;
    ObserverToken next_ = 1;
};

// Removes its observation when destroyed: keep one as a member of the
// observing object so a notification never reaches an object that is gone.
class ObserverRegistration {
  public:
    ObserverRegistration() = default;
    ObserverRegistration(NotificationCenter& center, ObserverToken token)
        : center_(&center), token_(token) {}
    ~ObserverRegistration() { reset(); }
    ObserverRegistration(ObserverRegistration&& o) noexcept : center_(o.center_), token_(o.token_) {
        o.center_ = nullptr;
    }
    ObserverRegistration& operator=(ObserverRegistration&& o) noexcept {
        if (this != &o) {
            reset();
            center_ = o.center_;
            token_ = o.token_;
            o.center_ = nullptr;
        }
        return *this;
    }
    void reset() {
        if (center_)
            center_->removeObserver(token_);
        center_ = nullptr;
    }

  private:
    NotificationCenter* center_ = nullptr;
    ObserverToken token_ = 0;
};

}  // namespace velmo::platform
