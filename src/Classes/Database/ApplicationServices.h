#pragma once

// What the parts below the application may ask of the running application:
// the content database, the connection status, a pending foreground update,
// the push-holding flag and the launch options. The application delegate
// implements it and installs itself; lists, services, the viewer and push
// handling reach it here and never include the delegate.

#include <memory>

#include "platform/Value.h"

namespace velmo {

class WritableDatabaseManager;

// Posted on the main loop, object the application delegate, after a
// downloaded database has been imported into the content database.
inline constexpr const char* kDatabaseUpdatedNotif = "kDatabaseUpdatedNotif";

// Posted on the main loop, object the application delegate, at the end of
// applicationWillEnterForeground, as the phone platform does: screens that
// may start a pending database update (lists) listen for it.
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";

// Posted on the main loop, object the application delegate, at the end of
// applicationDidEnterBackground: story pages hear that the reader left.
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";

// The launch-options key under which a remote-notification payload is held.
inline constexpr const char* kRemoteNotificationLaunchOptionsKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

class ApplicationServices {
  public:
    virtual ~ApplicationServices() = default;

    // The application installed in the current application context; none
    // before one is installed (and in tests that run a part on its own).
    static std::shared_ptr<ApplicationServices> shared();
    static void install(std::shared_ptr<ApplicationServices> application);
    // Whether the installed application finds the internet reachable; with
    // none installed, what the platform's network says.
    static bool internetIsReachable();

    // The content database, but only once the start has passed the update
    // decision; none before.
    virtual std::shared_ptr<WritableDatabaseManager> database() const = 0;
    // 0 when the network is not reachable, any other value when it is.
    virtual int internetConnectionStatus() = 0;
    // Starts the database update that waited for the reader to come back.
    virtual void updateDBAfterEnteringForeground() = 0;
    virtual bool databaseNeedsUpdateAfterEnteringForeground() const = 0;
    // Whether incoming push notifications are held back for now.
    virtual bool notificationsSuspended() const = 0;
    virtual void setNotificationsSuspended(bool suspended) = 0;
    virtual const Dictionary& launchOptions() const = 0;
    // Drops the launch options (and with them a pending push payload).
    virtual void clearLaunchOptions() = 0;
};

}  // namespace velmo
