#pragma once

// Push notification helpers, reached through class operations. The pending
// payload lives in the application delegate's launch options.
// Main run loop only (checked in debug and sanitizer builds).

#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class PushNotificationsHelper {
  public:
    PushNotificationsHelper() = delete;

    // The pending remote-notification payload, none when there is none.
    static std::optional<Dictionary> notificationPayload();
    static bool notificationPending();
    // Forward to the application delegate; false / no effect without one.
    static bool notificationsSuspended();
    static void setNotificationsSuspended(bool suspended);

    // Registers the device token with the push service for the tags.
    // (For now the request is only logged; the exchange comes later.)
    static void handleDirectUrbanAirshipRegistration(const std::vector<std::string>& tags,
                                                     int notificationTypes);
    // The registrations asked for in this application context, for
    // inspection.
    static int registrationCount();
};

}  // namespace velmo
