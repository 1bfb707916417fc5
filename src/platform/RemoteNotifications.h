#pragma once

// Remote and local notifications, the platform's part. Linux has no push
// service, so each backend brings its own: the headless one answers a
// registration with the token it was given and the runner delivers pushes;
// the desktop one keeps a token of its own and listens to the sample
// backend's push channel (PushChannel.h). Either way the application hears
// of tokens and pushes through the delegate it installs, on the main loop.
//
// Also here: the application icon's badge number and the scheduled local
// notifications. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace velmo::platform {

// The notification types of a registration (a bit mask).
enum RemoteNotificationType : int {
    kRemoteNotificationTypeBadge = 1,
    kRemoteNotificationTypeSound = 2,
    kRemoteNotificationTypeAlert = 4,
};

class RemoteNotificationDelegate {
  public:
    virtual ~RemoteNotificationDelegate() = default;
    virtual void applicationDidRegisterForRemoteNotifications(const Bytes& deviceToken) = 0;
    virtual void applicationDidFailToRegisterForRemoteNotifications(const std::string& reason) = 0;
    virtual void applicationDidReceiveRemoteNotification(const Dictionary& payload) = 0;
};

struct LocalNotification {
    double fireDate = 0;        // seconds since 1970
    double repeatInterval = 0;  // seconds; 0: once
    std::string alertBody;
    std::string alertAction;  // the action button's title
    std::string soundName;
    Dictionary userInfo;
};

// The name of the platform's default notification sound.
inline constexpr const char* kDefaultNotificationSoundName = "default";

class RemoteNotifications {
  public:
    // Answers a registration with a token, or none when the platform has no
    // push service to give one (the registration then fails).
    using TokenSource = std::function<std::optional<Bytes>()>;

    void setDelegate(std::weak_ptr<RemoteNotificationDelegate> delegate);
    // Set by the backend.
    void setTokenSource(TokenSource source) { tokenSource_ = std::move(source); }
    // Told of every token handed out (the desktop starts its channel).
    void setRegistrationObserver(std::function<void(const Bytes&)> observer) {
        registrationObserver_ = std::move(observer);
    }

    // Asks for a token for these types; the delegate hears the answer on a
    // later turn of the main loop.
    void registerForRemoteNotificationTypes(int types);
    // The types of the last successful registration (0: none).
    int enabledRemoteNotificationTypes() const { return enabledTypes_; }
    // The types last asked for (0: never asked).
    int requestedRemoteNotificationTypes() const { return requestedTypes_; }

    // A push arrived: handed to the delegate at once. False without one.
    bool deliver(const Dictionary& payload);
    // Pushes delivered so far (for reports).
    int deliveredCount() const { return delivered_; }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int number) { badge_ = number; }

    void scheduleLocalNotification(LocalNotification notification);
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    // Cancels the first scheduled notification the test accepts; false when none does.
    bool cancelFirstLocalNotification(const std::function<bool(const LocalNotification&)>& test);

  private:
    std::weak_ptr<RemoteNotificationDelegate> delegate_;
    TokenSource tokenSource_;
    std::function<void(const Bytes&)> registrationObserver_;
    int enabledTypes_ = 0;
    int requestedTypes_ = 0;
    int delivered_ = 0;
    int badge_ = 0;
    std::vector<LocalNotification> scheduled_;
};

// A token as text: lower-case hexadecimal, two digits a byte.
std::string hexToken(const Bytes& token);
// The bytes of a hexadecimal text (either case); none for an odd length, a
// character that is no hexadecimal digit, or an empty text.
std::optional<Bytes> tokenFromHex(std::string_view text);

}  // namespace velmo::platform
