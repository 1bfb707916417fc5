#include "platform/NotificationCenter.h"

#include <algorithm>

namespace velmo::platform {

ObserverToken NotificationCenter::addObserver(std::string name, const void* object,
                                              std::function<void(const Notification&)> callback) {
    std::lock_guard lock(mutex_);
    ObserverToken token = next_++;
    if (callback) {
        observers_.push_back(
            {token, std::move(name), object,
             std::make_shared<std::function<void(const Notification&)>>(std::move(callback))});
    }
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token) {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::post(const std::string& name, const void* object, Value userInfo,
                              std::any attachment) {
    Notification notification{name, object, std::move(userInfo), std::move(attachment)};
    // Observers are called without the lock, so they may add and remove
    // observers. Those added meanwhile miss this notification; those removed
    // meanwhile are not called any more.
    std::vector<std::pair<ObserverToken, std::shared_ptr<std::function<void(const Notification&)>>>>
        matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : observers_) {
            bool nameMatches = entry.name.empty() || entry.name == name;
            bool objectMatches = entry.object == nullptr || entry.object == object;
            if (nameMatches && objectMatches)
                matching.emplace_back(entry.token, entry.callback);
        }
    }
    for (const auto& [token, callback] : matching) {
        {
            std::lock_guard lock(mutex_);
            bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                              [&](const Entry& e) { return e.token == token; });
            if (!stillObserving)
                continue;
        }
        (*callback)(notification);
    }
}

}  // namespace velmo::platform
