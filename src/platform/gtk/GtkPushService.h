#pragma once

// The desktop's push service: a device token kept in the data directory
// ("push-token", made at random on first use), the sample backend's push
// channel listened to once a registration has handed the token out, and
// each push handed to the application. While the window is in the
// background a push is also a desktop notification (GNotification) whose
// click brings the window forward; without a session bus there is no
// notification, only the push.

#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"

typedef struct _GApplication GApplication;
typedef struct _GtkWindow GtkWindow;

namespace velmo::platform {

class PushChannel;
class RemoteNotifications;

class GtkPushService {
  public:
    // The default channel address (the sample backend's).
    static constexpr const char* kDefaultChannel = "http://127.0.0.1:8780/push/channel";

    GtkPushService(std::string dataDirectory, std::string channelAddress,
                   RemoteNotifications& notifications, GtkWindow* (*window)(void*),
                   void* windowOwner);
    ~GtkPushService();
    GtkPushService(const GtkPushService&) = delete;
    GtkPushService& operator=(const GtkPushService&) = delete;

    // The token, made and stored on first use; none when it cannot be kept.
    std::optional<Bytes> token();

  private:
    void listen(const Bytes& token);
    void received(const Dictionary& payload);
    void notifyDesktop(const std::string& text);

    std::string tokenFile_;
    std::string channelAddress_;
    RemoteNotifications& notifications_;
    GtkWindow* (*window_)(void*);
    void* windowOwner_;
    std::shared_ptr<PushChannel> channel_;
    GApplication* application_ = nullptr;
    bool applicationTried_ = false;
};

}  // namespace velmo::platform
