#pragma once

// Push notification helpers, reached through class operations: the pending
// payload (held in the application delegate's launch options), the push
// hold, and the registration of the device token with the push service's
// device-token API ("<DirectUrbanAirshipUrl>/api/device_tokens/<TOKEN>/", a
// PUT with Basic authentication from the "PushNotifications" section).
//
// The application secret is read from the configuration when it is used
// and goes only into the Authorization header: it is never logged, and the
// registration waits for the network in memory only. Basic authentication
// goes only over HTTPS or to a loopback address; another address is refused
// with a log line.
//
// Main run loop only (checked in debug and sanitizer builds).

#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class PushNotificationsHelper {
  public:
    PushNotificationsHelper() = delete;

    // The types the reader asks for: alert and sound.
    static constexpr int kBreakingNewsNotificationTypes = 6;
    static constexpr const char* kBreakingNewsTag = "BreakingNews";

    // The pending remote-notification payload, none when there is none.
    static std::optional<Dictionary> notificationPayload();
    static bool notificationPending();
    // Drops the pending payload and sets the application's badge to 0.
    static void clearNotification();
    // The alert text of a payload ("aps" → "alert"), none when it is not a
    // string.
    static std::optional<std::string> alertText(const Dictionary& payload);
    // Forward to the application delegate; false / no effect without one.
    static bool notificationsSuspended();
    static void setNotificationsSuspended(bool suspended);
    // True when the platform reports no enabled remote-notification types.
    static bool notificationsDisabled();

    // "<DirectUrbanAirshipUrl>/api/device_tokens/<TOKEN>/" with the stored
    // token upper-cased; none without an address or a token.
    static std::optional<std::string> urlString();
    // The token as plain lower-case hexadecimal.
    static std::string tokenText(const Bytes& token);

    // The quiet time of a registration: "HH:mm" of each date in the local
    // time zone.
    struct QuietTime {
        double start = 0;  // seconds since 1970
        double end = 0;
    };
    // The registration body, e.g. `{ "tags":["BreakingNews"] }`; every value
    // is written by the JSON writer, the blanks around them as the service
    // has always received them.
    static std::string jsonPostPayloadForTags(const std::vector<std::string>& tags,
                                              const std::optional<QuietTime>& quietTime);

    // Registers the stored device token for the tags (see the .cpp).
    static void handleDirectUrbanAirshipRegistration(const std::vector<std::string>& tags,
                                                     int notificationTypes);
    static void handleDirectUrbanAirshipRegistration(const std::vector<std::string>& tags,
                                                     const std::optional<QuietTime>& quietTime,
                                                     int notificationTypes);
    // The registrations sent or waiting for the network in this application
    // context, for inspection.
    static int registrationCount();
};

}  // namespace velmo
