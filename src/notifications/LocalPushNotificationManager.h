#pragma once

// Local notifications the application schedules for itself: a text at a
// date, once or repeating, with a "Launch App" action, the default sound and
// the key it can be cancelled by. Main run loop only.

#include <string>

namespace velmo {

class LocalPushNotificationManager {
  public:
    LocalPushNotificationManager() = delete;

    static constexpr const char* kActionTitle = "Launch App";
    static constexpr const char* kUserInfoKey = "Key";

    // fireDate in seconds since 1970; repeatInterval in seconds (0: once).
    static void createLocalPush(double fireDate, const std::string& text, const std::string& key);
    static void createRepeatingLocalPush(double fireDate, double repeatInterval,
                                         const std::string& text, const std::string& key);
    // Cancels the first scheduled notification made with the key.
    static void removeLocalPushForKey(const std::string& key);
};

}  // namespace velmo
