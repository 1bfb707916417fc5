/*
 * Implements the push helpers. The pending payload and the push hold are read from, and forwarded
 * to, the application services. A registration passes its checks in order: the new-notifications
 * preference, then a stored device token (without one it asks the platform to register and stops),
 * then a configured address that may carry Basic authentication. Only then is a PUT built, counted
 * and handed to the offline queue. The count lives in the current application context, so each
 * context keeps its own.
 */
#include "notifications/PushNotificationsHelper.h"

#include <algorithm>
#include <cctype>

#include "Classes/Database/ApplicationServices.h"
#include "platform/AppContext.h"
#include "platform/Base64.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/OfflineRequestQueue.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "qxkernel/Utility/QXDateFormatting.h"

namespace velmo {

namespace {

constexpr const char* kDeviceTokensPath = "/api/device_tokens/";
constexpr const char* kDirectUrl = "DirectUrbanAirshipUrl";
constexpr const char* kApplicationKey = "ApplicationKey";
constexpr const char* kApplicationSecret = "ApplicationSecret";

// Held through AppContext, so the count starts at zero in each application context.
struct Registrations {
    int count = 0;
};

int& registrations() {
    return platform::AppContext::current().get<Registrations>().count;
}

// A missing section and a non-string value both give an empty string, which callers treat as not
// configured.
std::string configValue(const char* key) {
    auto section = QXConfigManager::dictionaryForKey(config::kPushNotifications);
    return section ? section->get(key).stringOr("") : std::string();
}

// Data that holds no bytes counts as no token, so a registration asks the platform for one again.
std::optional<Bytes> storedToken() {
    Value stored =
        platform::current().preferences().objectForKey(prefs::kPushNotificationsDeviceToken);
    if (const Bytes* token = stored.data(); token && !token->empty())
        return *token;
    return std::nullopt;
}

// Basic authentication sends the secret in the clear but for the
// encoding: only over TLS, or to this machine.
bool mayCarryBasicAuthentication(const std::string& url) {
    // An address that does not parse is refused.
    auto parsed = platform::http::parseUrl(url, platform::http::UrlSource::Request);
    if (!parsed)
        return false;
    if (parsed->scheme == "https")
        return true;
    std::string host = parsed->host;
    // Plain http is allowed only to these loopback host names.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

std::string quoted(const std::string& text) {
    // The JSON writer adds the quotes and escapes, e.g. a"b becomes "a\"b".
    return json::write(Value(text));
}

}  // namespace

// ---- The pending payload ----

std::optional<Dictionary> PushNotificationsHelper::notificationPayload() {
    VELMO_ASSERT_MAIN_THREAD();
    auto delegate = ApplicationServices::shared();
    if (!delegate)
        return std::nullopt;
    // Only a dictionary under the remote-notification key counts as pending; a value of another
    // type counts as none.
    const Value* payload = delegate->launchOptions().find(kRemoteNotificationLaunchOptionsKey);
    if (!payload || !payload->dictionary())
        return std::nullopt;
    return *payload->dictionary();
}

bool PushNotificationsHelper::notificationPending() {
    return notificationPayload().has_value();
}

void PushNotificationsHelper::clearNotification() {
    VELMO_ASSERT_MAIN_THREAD();
    if (auto delegate = ApplicationServices::shared())
        delegate->clearLaunchOptions();
    // The badge is reset even without application services.
    platform::current().remoteNotifications().setApplicationIconBadgeNumber(0);
}

std::optional<std::string> PushNotificationsHelper::alertText(const Dictionary& payload) {
    const Value& alert = payload["aps"]["alert"];
    if (const std::string* text = alert.string())
        return *text;
    return std::nullopt;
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

bool PushNotificationsHelper::notificationsDisabled() {
    // Any nonzero type mask counts as enabled.
    return platform::current().remoteNotifications().enabledRemoteNotificationTypes() == 0;
}

// ---- The registration ----

std::string PushNotificationsHelper::tokenText(const Bytes& token) {
    return platform::hexToken(token);
}

std::optional<std::string> PushNotificationsHelper::urlString() {
    std::string base = configValue(kDirectUrl);
    auto token = storedToken();
    if (base.empty() || !token)
        return std::nullopt;
    std::string text = tokenText(*token);
    // The path carries the token upper-cased, e.g. ab01 becomes AB01.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return base + kDeviceTokensPath + text + "/";
}

std::string PushNotificationsHelper::jsonPostPayloadForTags(
    const std::vector<std::string>& tags, const std::optional<QuietTime>& quietTime) {
    // From here on, body.size() > 1 means a field follows the brace, so a comma is needed before
    // the next one.
    std::string body = "{";
    std::string alias =
        platform::current().preferences().stringForKey(prefs::kUADeviceAlias).value_or("");
    // An unset or empty alias leaves the field out.
    if (!alias.empty())
        body += " \"alias\":" + quoted(alias) + " ";
    if (quietTime) {
        if (body.size() > 1)
            body += ",";
        // A date that cannot be formatted is written as an empty string; the quiet time is still
        // sent.
        std::string start = QXDateFormatting::format(quietTime->start, "HH:mm").value_or("");
        std::string end = QXDateFormatting::format(quietTime->end, "HH:mm").value_or("");
        body +=
            " \"quiettime\": { \"start\": " + quoted(start) + ", \"end\": " + quoted(end) + "} ";
        // The time zone goes with the quiet time, since the HH:mm values are local.
        body += ", \"tz\": " + quoted(QXDateFormatting::currentTimeZoneName()) + " ";
    }
    std::string tagText = "[";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i > 0)
            tagText += ",";
        tagText += quoted(tags[i]);
    }
    tagText += "]";
    if (body.size() > 1)
        body += ",";
    // E.g. alias a, tags x and y, no quiet time: { "alias":"a" , "tags":["x","y"] }; without tags
    // the array is [].
    body += " \"tags\":" + tagText + " }";
    return body;
}

void PushNotificationsHelper::handleDirectUrbanAirshipRegistration(
    const std::vector<std::string>& tags, int notificationTypes) {
    handleDirectUrbanAirshipRegistration(tags, std::nullopt, notificationTypes);
}

void PushNotificationsHelper::handleDirectUrbanAirshipRegistration(
    const std::vector<std::string>& tags, const std::optional<QuietTime>& quietTime,
    int notificationTypes) {
    VELMO_ASSERT_MAIN_THREAD();
    auto& preferences = platform::current().preferences();
    // Only the presence of a stored value is checked, not the value itself; without one nothing
    // happens, not even a token request.
    if (!preferences.hasStoredValue(prefs::kNewNotifications))
        return;
    if (!storedToken()) {
        // The token callback comes back here.
        platform::current().remoteNotifications().registerForRemoteNotificationTypes(
            notificationTypes);
        return;
    }
    // urlString repeats the token check, so only a missing address is left to fail here.
    std::optional<std::string> url = urlString();
    if (!url) {
        platform::log("Push registration skipped: the configuration names no \"" +
                      std::string(kDirectUrl) + "\"");
        return;
    }
    // The check comes before the credentials are read, so a refused address never receives them.
    if (!mayCarryBasicAuthentication(*url)) {
        platform::log(
            "Push registration refused: Basic authentication goes only over HTTPS or "
            "to a loopback address, not to " +
            *url);
        return;
    }

    platform::HttpRequest request;
    request.method = "PUT";
    request.url = *url;
    request.body = jsonPostPayloadForTags(tags, quietTime);
    // The key and secret are joined as key:secret and base64-encoded for the header.
    request.headers = {
        {"Content-Type", "application/json"},
        {"Authorization", "Basic " + base64::encode(configValue(kApplicationKey) + ":" +
                                                    configValue(kApplicationSecret))},
    };
    request.timeoutSeconds = 30;

    // Counted before sending, so a registration still waiting for the network is included.
    ++registrations();
    // The indicator is hidden again only in the completion, so it stays visible until the queue
    // calls back.
    platform::current().networkActivity().setVisible(true);
    // The answer is not read and errors are not reported; a registration
    // that cannot be sent now waits for the network.
    platform::OfflineRequestQueue::shared()->send(
        std::move(request), [](const platform::HttpResult&) {
            platform::current().networkActivity().setVisible(false);
        });
}

// Never decremented: every registration handed to the queue in this context is counted.
int PushNotificationsHelper::registrationCount() {
    return registrations();
}

}  // namespace velmo
