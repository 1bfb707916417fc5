#pragma once

// The ad server request: one GET whose query carries the kit's own values
// and the application's request parameters, in a fixed order in which a
// later value replaces an earlier one of the same name (so the
// application's "min_size_x" and "min_size_y" win over the kit's).
// Every value is percent-encoded on its own, so no value can add a
// parameter or change another.

#include <string>
#include <utility>
#include <vector>

#include "platform/AdKit.h"

namespace velmo::platform::adkit {

inline constexpr const char* kKitVersion = "3.0.2";
inline constexpr const char* kAdLibraryVersion = "4.0";

// What the kit knows of the device when it asks.
struct RequestEnvironment {
    double scale = 1;
    std::string userAgent;
    std::string deviceId;
};

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// The parameters in the order they are sent.
QueryParameters adRequestParameters(const AdRequest& request,
                                    const RequestEnvironment& environment);
// "<address>?name=value&..." with each value percent-encoded.
std::string adRequestURL(const std::string& serverAddress, const QueryParameters& parameters);

}  // namespace velmo::platform::adkit
