/*
 * Helpers shared by the ad code: the carrier name from the device, the common parameters of every
 * ad request, and a blocking HTTP fetch that asks caches for a fresh answer.
 */
#include "ads/QenvoUtility.h"

#include <charconv>
#include <ctime>
#include <random>

#include "platform/MainThread.h"
#include "platform/Platform.h"

namespace velmo {

namespace {

// The process's generator for cache-busting numbers, seeded once with the
// time in seconds when first used. Only ad requests draw from it, on the
// main thread.
std::uint32_t nextRandom() {
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    return generator();
}

std::string oneDecimal(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // The fixed one-decimal form, e.g. scale 2 gives "2.0" and 1.5 gives "1.5"; a conversion error
    // falls back to "1.0".
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : "1.0";
}

}  // namespace

std::optional<std::string> QenvoUtility::carrierName() {
    const std::string& name = platform::current().device().carrierName;
    if (name.empty())
        return std::nullopt;
    return name;
}

Dictionary QenvoUtility::adParametersWithOverrides(const Dictionary* overrides) {
    VELMO_ASSERT_MAIN_THREAD();
    auto& platform = platform::current();
    double scale = platform.device().scale;
    // The modulus leaves 0 to 2147483637, so adding 10 gives 10 to 2147483647, which fits a signed
    // 32-bit integer.
    std::uint32_t cacheBuster = nextRandom() % 2147483638u + 10u;

    Dictionary parameters;
    parameters.set("appname", platform.bundle().infoString("CFBundleIdentifier"));
    // A scale of 0 or below is sent as "1.0".
    parameters.set("scale", scale > 0 ? oneDecimal(scale) : "1.0");
    parameters.set("cb", std::to_string(cacheBuster));
    // Overrides are copied last, so they replace appname, scale or cb when they name them.
    if (overrides) {
        for (const auto& [key, value] : *overrides)
            parameters.set(key, value);
    }
    return parameters;
}

std::optional<std::string> QenvoUtility::fetchDataAtUrl(
    const std::string& url, int timeoutSeconds, const std::optional<std::string>& userAgent,
    std::optional<platform::HttpResponse>* response, std::optional<platform::HttpError>* error) {
    if (response)
        response->reset();
    if (error)
        error->reset();

    platform::HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.headers = {{"Pragma", "no-cache"}, {"Cache-Control", "max-age=0"}};
    if (userAgent) {
        request.userAgent = *userAgent;
        request.headers.emplace_back("User_Agent", *userAgent);
    }

    platform::HttpResult result = platform::current().http().send(request);
    if (!result.response) {
        // A failure without an error value still gives a default HttpError, so the caller can tell
        // it apart from success.
        if (error)
            *error = result.error.value_or(platform::HttpError{});
        return std::nullopt;
    }
    std::optional<std::string> body;
    // Any other status, e.g. 404, still gives the response but no body.
    if (result.response->status == 200)
        body = result.response->body;
    if (response)
        *response = std::move(result.response);
    return body;
}

}  // namespace velmo
