/*
 * Sends a read-later request by joining the configured ServiceURL and a path. Before any network
 * call, it refuses when the address is missing, the path is absent or credentials may not go
 * there. Otherwise it starts an HTTP request that ignores the cache and follows no redirect, and
 * its completion compares the status with the expected one. Each failure is logged with the URL's
 * secrets redacted and ends in done(false).
 */
#include "sharing/ReadLaterService.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SecretText.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo {
namespace {

// A missing section, a ServiceURL that is not a string and an empty one all count as unconfigured.
std::optional<std::string> serviceAddress(const std::string& section) {
    auto config = QXConfigManager::dictionaryForKey(section);
    const std::string* address = config ? config->get("ServiceURL").string() : nullptr;
    if (!address || address->empty())
        return std::nullopt;
    return *address;
}

}  // namespace

bool ReadLaterService::isConfigured() const {
    return serviceAddress(configSection()).has_value();
}

void ReadLaterService::send(Request request, const std::optional<std::string>& path,
                            std::function<void(bool succeeded)> done) const {
    const std::string service = name();
    auto fail = [&](const std::string& why) {
        platform::log(service + ": " + why);
        // Early failures answer on a later loop turn, so done never runs inside send itself.
        platform::mainLoop().post([done] { done(false); });
    };
    auto base = serviceAddress(configSection());
    if (!base)
        return fail("no \"ServiceURL\" in the configuration");
    if (!path)
        return fail("the configuration lacks what the request needs");
    std::string url = *base;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += *path;
    if (!readlater::mayCarryCredentials(url))
        return fail("refusing to send credentials to " + platform::redactSecretsInURL(url) +
                    " (HTTPS or this machine only)");

    platform::HttpRequest http;
    http.url = url;
    http.ignoreCache = true;
    http.maxRedirects = 0;  // credentials never follow a redirect elsewhere
    http.timeoutSeconds = request == Request::Add ? kAddTimeoutSeconds : kCheckTimeoutSeconds;
    // Add expects the service's own status (201 for Instapaper, 200 for Pocket), and Check always
    // expects 200. Add times out after 15 s, Check after 60 s.
    const int expected = request == Request::Add ? addSuccessStatus() : 200;
    platform::HttpCallbacks callbacks;
    callbacks.onComplete = [service, expected, done, shown = platform::redactSecretsInURL(url)](
                               const platform::HttpResult& result) {
        if (!result.ok()) {
            platform::log(service + ": " + shown + " failed: " +
                          (result.error ? result.error->description : std::string("no answer")));
            done(false);
            return;
        }
        // Only the exact expected status succeeds, so a 200 answer to an Instapaper add reports
        // false.
        if (result.response->status != expected) {
            platform::log(service + ": " + shown + " answered " +
                          std::to_string(result.response->status));
            done(false);
            return;
        }
        done(true);
    };
    platform::current().http().start(std::move(http), std::move(callbacks));
}

}  // namespace velmo
