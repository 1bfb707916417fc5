/*
 * Keeps the platform's notification state for the main loop. A registration asks the token source
 * at once and records the types, then posts the delegate's answer to a later turn of the loop. A
 * push arriving through deliver goes to the delegate immediately. Local notifications are kept in
 * the order they were scheduled. Two helpers turn a token into hexadecimal text and back.
 */
#include "platform/RemoteNotifications.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"

namespace velmo::platform {

void RemoteNotifications::setDelegate(std::weak_ptr<RemoteNotificationDelegate> delegate) {
    VELMO_ASSERT_MAIN_THREAD();
    delegate_ = std::move(delegate);
}

void RemoteNotifications::registerForRemoteNotificationTypes(int types) {
    VELMO_ASSERT_MAIN_THREAD();
    requestedTypes_ = types;
    // Without a token source, registration behaves as if the platform gave no token.
    std::optional<Bytes> token = tokenSource_ ? tokenSource_() : std::nullopt;
    // Only a successful registration updates enabledTypes_; a failed one leaves the previous value
    // in place.
    if (token)
        enabledTypes_ = types;
    // The platform answers on a later turn, never from inside the request.
    mainLoop().post([this, token, delegate = delegate_] {
        auto target = delegate.lock();
        if (!target)
            return;
        if (!token) {
            target->applicationDidFailToRegisterForRemoteNotifications(
                "no push service on this platform");
            return;
        }
        // The observer hears of the token before the delegate does.
        if (registrationObserver_)
            registrationObserver_(*token);
        target->applicationDidRegisterForRemoteNotifications(*token);
    });
}

bool RemoteNotifications::deliver(const Dictionary& payload) {
    VELMO_ASSERT_MAIN_THREAD();
    auto target = delegate_.lock();
    if (!target) {
        log("A push notification arrived before the application was running; dropped");
        return false;
    }
    // Only pushes that reach a delegate are counted.
    ++delivered_;
    target->applicationDidReceiveRemoteNotification(payload);
    return true;
}

void RemoteNotifications::scheduleLocalNotification(LocalNotification notification) {
    VELMO_ASSERT_MAIN_THREAD();
    scheduled_.push_back(std::move(notification));
}

bool RemoteNotifications::cancelFirstLocalNotification(
    const std::function<bool(const LocalNotification&)>& test) {
    VELMO_ASSERT_MAIN_THREAD();
    // Only the first accepted notification is removed, even when later ones would also pass the
    // test.
    auto found = std::find_if(scheduled_.begin(), scheduled_.end(), test);
    if (found == scheduled_.end())
        return false;
    scheduled_.erase(found);
    return true;
}

std::string hexToken(const Bytes& token) {
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (std::uint8_t byte : token) {
        // Example: byte 0x3f becomes "3f".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

std::optional<Bytes> tokenFromHex(std::string_view text) {
    if (text.empty() || text.size() % 2 != 0)
        return std::nullopt;
    Bytes bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexDigitValue(text[i]);
        int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Example: "0A1b" gives the bytes 0x0a and 0x1b.
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

}  // namespace velmo::platform
