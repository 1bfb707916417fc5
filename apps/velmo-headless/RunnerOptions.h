#pragma once

// The headless runner's command line.

#include <optional>
#include <string>
#include <variant>

#include "DateText.h"
#include "ReaderOptions.h"

namespace velmo::runner {

// The shared options, with dataDirectory required and kept between runs.
struct RunnerOptions : cli::ReaderOptions {
    std::optional<std::string> bundleVersion;  // overrides "CFBundleVersion"
    // Seconds since 1970 where the virtual clock starts; default: the real
    // time at start, so a later run is also later for the application.
    std::optional<double> startDate;
    // Ad views ask the ad server over HTTP (the kit's address, rewritten by
    // --backend like every shipped address) instead of the stand-in.
    bool adServer = false;
    // The device token a push registration is answered with (hexadecimal);
    // none: registrations fail, as without a push service.
    std::optional<std::string> pushToken;
    // The device has a wallet that takes passes.
    bool wallet = false;
};

// The options, or an error text.
std::variant<RunnerOptions, std::string> parseRunnerOptions(int argc, char** argv);

std::string runnerUsage();

}  // namespace velmo::runner
