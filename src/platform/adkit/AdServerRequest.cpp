/*
 * Builds the ad request's ordered query list and joins it into a GET address. put keeps the
 * position where a name was first inserted while letting a later value replace an earlier one. The
 * sequence of put calls in adRequestParameters therefore fixes both the order and which value
 * wins.
 */
#include "platform/adkit/AdServerRequest.h"

#include <cmath>

#include "platform/NumberText.h"
#include "platform/PercentEncoding.h"

namespace velmo::platform::adkit {

namespace {

void put(QueryParameters& parameters, std::string name, std::string value) {
    // A linear search keeps the vector's order; a replaced name stays where it was first added.
    for (auto& [existing, old] : parameters) {
        if (existing == name) {
            old = std::move(value);
            return;
        }
    }
    parameters.emplace_back(std::move(name), std::move(value));
}

std::string pixels(double points, double scale) {
    // Points are scaled and rounded to the nearest pixel, halves away from zero: 320 points at
    // scale 1.5 give 480, and 100.3 at scale 2 gives 201.
    return std::to_string(static_cast<long long>(std::llround(points * scale)));
}

}  // namespace

QueryParameters adRequestParameters(const AdRequest& request,
                                    const RequestEnvironment& environment) {
    QueryParameters parameters;
    std::string width = pixels(request.size.width, environment.scale);
    std::string height = pixels(request.size.height, environment.scale);
    put(parameters, "size_x", width);
    put(parameters, "size_y", height);
    put(parameters, "min_size_x", width);
    put(parameters, "min_size_y", height);
    // No carrier codes on this platform ("mcc", "mnc"), and no position is
    // ever known ("lat", "long").
    for (const auto& [name, value] : request.parameters) {
        // Values of any other kind are skipped; booleans are sent as 1 or 0.
        if (value.isString())
            put(parameters, name, value.stringValue());
        else if (value.isInteger())
            put(parameters, name, std::to_string(value.intValue()));
        else if (value.isReal())
            put(parameters, name, numbertext::formatDouble(value.doubleValue()));
        else if (value.isBool())
            put(parameters, name, value.boolValue() ? "1" : "0");
    }
    // Kit values put after the loop override application parameters of the same name, so the
    // application cannot change ua, site, zone, udid or the other values set from here on.
    put(parameters, "ua", environment.userAgent);
    put(parameters, "version", kKitVersion);
    put(parameters, "count", "1");
    put(parameters, "key", "3");
    put(parameters, "site", std::to_string(request.site));
    put(parameters, "zone", std::to_string(request.zone));
    put(parameters, "udid", environment.deviceId);
    put(parameters, "adlib", kAdLibraryVersion);
    return parameters;
}

std::string adRequestURL(const std::string& serverAddress, const QueryParameters& parameters) {
    // An empty list still yields the address with a trailing "?".
    std::string url = serverAddress + "?";
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first)
            url += "&";
        first = false;
        url += percentEncodeQueryValue(name) + "=" + percentEncodeQueryValue(value);
    }
    return url;
}

}  // namespace velmo::platform::adkit
