#include "notifications/PushNotificationsHelper.h"

#include <atomic>

#include "Classes/QenvoAppDelegateBase.h"
#include "platform/Log.h"

namespace velmo {

namespace {
std::atomic<int> registrations{0};
}

std::optional<Dictionary> PushNotificationsHelper::notificationPayload() {
    auto delegate = QenvoAppDelegateBase::shared();
    if (!delegate)
        return std::nullopt;
    const Value* payload = delegate->launchOptions().find(kRemoteNotificationLaunchOptionsKey);
    if (!payload || !payload->dictionary())
        return std::nullopt;
    return *payload->dictionary();
}

bool PushNotificationsHelper::notificationPending() {
    return notificationPayload().has_value();
}

bool PushNotificationsHelper::notificationsSuspended() {
    auto delegate = QenvoAppDelegateBase::shared();
    return delegate && delegate->notificationsSuspended();
}

void PushNotificationsHelper::setNotificationsSuspended(bool suspended) {
    if (auto delegate = QenvoAppDelegateBase::shared())
        delegate->setNotificationsSuspended(suspended);
}

void PushNotificationsHelper::handleDirectUrbanAirshipRegistration(
    const std::vector<std::string>& tags, int notificationTypes) {
    ++registrations;
    std::string line =
        "Push registration requested for types " + std::to_string(notificationTypes) + " with tags";
    for (const std::string& tag : tags)
        line += " " + tag;
    platform::log(line);
}

int PushNotificationsHelper::registrationCount() {
    return registrations;
}

void PushNotificationsHelper::resetForTesting() {
    registrations = 0;
}

}  // namespace velmo
