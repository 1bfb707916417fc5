#include "platform/NotificationCenter.h"

#include <algorithm>

#include "platform/CallGate.h"

namespace velmo::platform {

// Shared between the list and the deliveries under way, so removing it from
// the list never destroys what a delivery is running.
struct NotificationCenter::Observer {
    ObserverToken token;
    std::string name;
    const void* object;
    std::function<void(const Notification&)> callback;
    CallGate gate;

    bool matches(const std::string& postedName, const void* sender) const {
        bool nameMatches = name.empty() || name == postedName;
        bool objectMatches = object == nullptr || object == sender;
        return nameMatches && objectMatches;
    }
};

ObserverToken NotificationCenter::addObserver(std::string name, const void* object,
                                              std::function<void(const Notification&)> callback) {
    auto observer = std::make_shared<Observer>();
    observer->name = std::move(name);
    observer->object = object;
    observer->callback = std::move(callback);
    std::lock_guard lock(mutex_);
    const ObserverToken token = next_++;
    observer->token = token;
    if (observer->callback)
        observers_.push_back(std::move(observer));
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::shared_ptr<Observer> removed;
    {
        std::lock_guard lock(mutex_);
        auto found = std::find_if(observers_.begin(), observers_.end(),
                                  [token](const auto& each) { return each->token == token; });
        if (found == observers_.end())
            return;
        removed = std::move(*found);
        observers_.erase(found);
    }
    // Outside the list's lock: a delivery waited for may post or remove.
    removed->gate.close();
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo,
                              std::any attachment) {
    Notification notification{name, object, std::move(userInfo), std::move(attachment)};
    // Observers are called without the lock, so they may add, remove and
    // post. Those added meanwhile miss this notification; those removed
    // meanwhile are not called any more (their gate is closed).
    std::vector<std::shared_ptr<Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& observer : observers_) {
            if (observer->matches(name, object))
                matching.push_back(observer);
        }
    }
    for (const auto& observer : matching) {
        CallGate::Pass pass(observer->gate);
        if (pass)
            observer->callback(notification);
    }
}

}  // namespace velmo::platform
