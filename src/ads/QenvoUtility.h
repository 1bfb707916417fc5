#pragma once

// Small platform utilities of the ad code: the carrier's name, the request
// parameters every ad request carries, and a fetch that bypasses caches.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "platform/Value.h"

namespace velmo {

class QenvoUtility {
  public:
    QenvoUtility() = delete;

    // The subscriber's cellular carrier; none without one.
    static std::optional<std::string> carrierName();

    // "appname" (the bundle identifier), "scale" (the screen scale as "2.0")
    // and "cb" (a cache-busting number from 10 to 2147483647), then every
    // entry of the overrides, which win. Main thread only, like every ad.
    static Dictionary adParametersWithOverrides(const Dictionary* overrides = nullptr);
    static Dictionary adParametersWithOverrides(const Dictionary& overrides) {
        return adParametersWithOverrides(&overrides);
    }

    // A synchronous GET that asks every cache for a fresh answer ("Pragma:
    // no-cache", "Cache-Control: max-age=0"); a user agent is sent as
    // "User-Agent" and again as "User_Agent". Both out-parameters are
    // cleared first. A transport failure gives only the error; otherwise the
    // response is given, and the body is answered only for status 200.
    // Not for the main thread: it blocks for up to the time-out.
    static std::optional<std::string> fetchDataAtUrl(
        const std::string& url, int timeoutSeconds,
        const std::optional<std::string>& userAgent = std::nullopt,
        std::optional<platform::HttpResponse>* response = nullptr,
        std::optional<platform::HttpError>* error = nullptr);
};

}  // namespace velmo
