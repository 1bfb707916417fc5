/*
 * Schedules and cancels local notifications through the platform's notification service; each
 * carries the caller's key under kUserInfoKey so it can be found again.
 */
#include "notifications/LocalPushNotificationManager.h"

#include "platform/Platform.h"

namespace velmo {

void LocalPushNotificationManager::createLocalPush(double fireDate, const std::string& text,
                                                   const std::string& key) {
    // A repeat interval of 0 makes the one-shot case a plain call to the repeating one.
    createRepeatingLocalPush(fireDate, 0, text, key);
}

void LocalPushNotificationManager::createRepeatingLocalPush(double fireDate, double repeatInterval,
                                                            const std::string& text,
                                                            const std::string& key) {
    platform::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.repeatInterval = repeatInterval;
    notification.alertAction = kActionTitle;
    notification.alertBody = text;
    notification.soundName = platform::kDefaultNotificationSoundName;
    // The key is the only user info, and removeLocalPushForKey matches on it.
    notification.userInfo = Dictionary{{kUserInfoKey, Value(key)}};
    platform::current().remoteNotifications().scheduleLocalNotification(std::move(notification));
}

void LocalPushNotificationManager::removeLocalPushForKey(const std::string& key) {
    platform::current().remoteNotifications().cancelFirstLocalNotification(
        [&key](const platform::LocalNotification& notification) {
            // Only the first notification whose stored key equals the given one is cancelled;
            // others with that key stay scheduled.
            return notification.userInfo.get(kUserInfoKey).stringOr("") == key;
        });
}

}  // namespace velmo
