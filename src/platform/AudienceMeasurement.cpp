/*
 * Sends a single start event as a JSON POST to the configured endpoint, once per object, and skips
 * the send when the endpoint is empty or not a fetchable address.
 */
#include "platform/AudienceMeasurement.h"

#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"

namespace velmo::platform {

bool AudienceMeasurement::start(const std::string& application, const std::string& version) {
    if (started_)
        return false;
    // Set before the endpoint is checked, so a missing or malformed endpoint still counts as
    // started and a later call does not retry.
    started_ = true;
    if (endpoint_.empty()) {
        log(LogLevel::Info, "audience", "Audience measurement started; no endpoint, nothing sent");
        return true;
    }
    auto parsed = http::parseUrl(endpoint_, http::UrlSource::Request);
    if (!parsed || !http::isFetchableScheme(parsed->scheme)) {
        log(LogLevel::Warning, "audience",
            "Audience measurement endpoint is not an http address: " + endpoint_);
        return true;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint_;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = json::write(Value(Dictionary{{"event", Value("start")},
                                                {"application", Value(application)},
                                                {"version", Value(version)}}));
    request.timeoutSeconds = 30;
    HttpCallbacks callbacks;
    // The endpoint is captured by copy, so the callback logs the address the request went to even
    // if the setting changes afterwards.
    callbacks.onComplete = [endpoint = endpoint_](const HttpResult& result) {
        if (!result.ok()) {
            log(LogLevel::Warning, "audience",
                "Audience measurement start not delivered to " + endpoint + ": " +
                    result.error->description);
        } else if (result.response->status >= 300) {
            log(LogLevel::Warning, "audience",
                "Audience measurement start refused by " + endpoint + " with status " +
                    std::to_string(result.response->status));
        }
    };
    Platform::current().http().start(std::move(request), std::move(callbacks));
    return true;
}

}  // namespace velmo::platform
