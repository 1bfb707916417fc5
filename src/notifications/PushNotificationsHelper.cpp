#include "notifications/PushNotificationsHelper.h"

#include "Classes/Database/ApplicationServices.h"
#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/MainThread.h"

namespace velmo {

namespace {

struct Registrations {
    int count = 0;
};

int& registrations() {
    return platform::AppContext::current().get<Registrations>().count;
}

}  // namespace

std::optional<Dictionary> PushNotificationsHelper::notificationPayload() {
    VELMO_ASSERT_MAIN_THREAD();
    auto delegate = ApplicationServices::shared();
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
    VELMO_ASSERT_MAIN_THREAD();
    auto delegate = ApplicationServices::shared();
    return delegate && delegate->notificationsSuspended();
}

void PushNotificationsHelper::setNotificationsSuspended(bool suspended) {
    VELMO_ASSERT_MAIN_THREAD();
    if (auto delegate = ApplicationServices::shared())
        delegate->setNotificationsSuspended(suspended);
}

void PushNotificationsHelper::handleDirectUrbanAirshipRegistration(
    const std::vector<std::string>& tags, int notificationTypes) {
    VELMO_ASSERT_MAIN_THREAD();
    ++registrations();
    std::string line =
        "Push registration requested for types " + std::to_string(notificationTypes) + " with tags";
    for (const std::string& tag : tags)
        line += " " + tag;
    platform::log(line);
}

int PushNotificationsHelper::registrationCount() {
    return registrations();
}

}  // namespace velmo
