/*
 * Keeps a random device token as hex in the data directory and plugs into RemoteNotifications
 * twice: as the token's source, and as the observer that opens the push channel once a
 * registration hands the token out. Each push received is delivered to the application. When the
 * window exists but is inactive, the alert text is also shown through a GApplication that is
 * registered lazily on the first such push.
 */
#include "platform/gtk/GtkPushService.h"

#include <gtk/gtk.h>

#include <random>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PushChannel.h"
#include "platform/RemoteNotifications.h"

namespace velmo::platform {

namespace {

constexpr const char* kApplicationId = "news.velmo.Reader";

// The user data is a pair of the window getter and its owner; a null window is ignored.
void showWindow(GSimpleAction*, GVariant*, gpointer data) {
    auto* self = static_cast<std::pair<GtkWindow* (*)(void*), void*>*>(data);
    if (GtkWindow* window = self->first(self->second))
        gtk_window_present(window);
}

}  // namespace

GtkPushService::GtkPushService(std::string dataDirectory, std::string channelAddress,
                               RemoteNotifications& notifications, GtkWindow* (*window)(void*),
                               void* windowOwner)
    : tokenFile_(files::join(dataDirectory, "push-token")),
      channelAddress_(std::move(channelAddress)),
      notifications_(notifications),
      window_(window),
      windowOwner_(windowOwner) {
    // Both callbacks capture this and are cleared in the destructor before anything else is torn
    // down.
    notifications_.setTokenSource([this] { return token(); });
    notifications_.setRegistrationObserver([this](const Bytes& token) { listen(token); });
}

GtkPushService::~GtkPushService() {
    // Clearing the callbacks first means RemoteNotifications can no longer call into the service
    // while it is being destroyed.
    notifications_.setTokenSource({});
    notifications_.setRegistrationObserver({});
    if (channel_)
        channel_->stop();
    if (application_)
        g_object_unref(application_);
}

std::optional<Bytes> GtkPushService::token() {
    // A stored token is reused when it parses; otherwise a fresh one replaces it.
    if (auto text = files::read(tokenFile_)) {
        if (auto stored = tokenFromHex(*text))
            return stored;
    }
    // 32 bytes, each taking the low eight bits of one random_device draw.
    std::random_device random;
    Bytes made(32);
    for (auto& byte : made)
        byte = static_cast<std::uint8_t>(random() & 0xff);
    // Without a stored copy the next call would produce a different token, so none is returned
    // instead.
    if (!files::writeAtomically(tokenFile_, hexToken(made))) {
        log("The push token could not be kept in " + tokenFile_);
        return std::nullopt;
    }
    return made;
}

void GtkPushService::listen(const Bytes& token) {
    // Only the first registration opens a channel; later ones are ignored.
    if (channel_)
        return;
    channel_ = std::make_shared<PushChannel>(
        channelAddress_, hexToken(token), [this](const Dictionary& payload) { received(payload); });
    channel_->start();
}

void GtkPushService::received(const Dictionary& payload) {
    GtkWindow* window = window_(windowOwner_);
    // A push can raise a desktop notification only when its payload["aps"]["alert"] is a string.
    // Delivery to the application happens either way.
    if (window && !gtk_window_is_active(window)) {
        if (const std::string* text = payload["aps"]["alert"].string())
            notifyDesktop(*text);
    }
    notifications_.deliver(payload);
}

void GtkPushService::notifyDesktop(const std::string& text) {
    // Registration is attempted once: after a failure application_ stays null and later pushes
    // skip the notification without retrying.
    if (!applicationTried_) {
        applicationTried_ = true;
        application_ = g_application_new(kApplicationId, G_APPLICATION_NON_UNIQUE);
        static std::pair<GtkWindow* (*)(void*), void*> target;
        target = {window_, windowOwner_};
        GSimpleAction* show = g_simple_action_new("show-window", nullptr);
        g_signal_connect(show, "activate", G_CALLBACK(showWindow), &target);
        g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(show));
        g_object_unref(show);
        GError* error = nullptr;
        // Registering needs a session bus; on failure the application object is dropped.
        if (!g_application_register(application_, nullptr, &error)) {
            log(std::string("No desktop notifications: ") + (error ? error->message : "no bus"));
            g_clear_error(&error);
            g_clear_object(&application_);
        }
    }
    if (!application_)
        return;
    GNotification* notification = g_notification_new("BREAKING NEWS");
    g_notification_set_body(notification, text.c_str());
    g_notification_set_default_action(notification, "app.show-window");
    // Reusing the id "breaking-news" makes a newer notification replace the previous one instead
    // of piling up.
    g_application_send_notification(application_, "breaking-news", notification);
    g_object_unref(notification);
}

}  // namespace velmo::platform
