#pragma once

// The headless runner's command line.

#include <optional>
#include <string>
#include <variant>

#include "platform/Device.h"

namespace velmo::runner {

struct RunnerOptions {
    std::string dataDirectory;    // required; kept between runs
    std::string bundleDirectory;  // default: <bin>/../bundle
    bool offline = false;
    platform::Idiom device = platform::Idiom::Phone;
    std::optional<std::string> bundleVersion;  // overrides "CFBundleVersion"
    // Seconds since 1970 where the virtual clock starts; default: the real
    // time at start, so a later run is also later for the application.
    std::optional<double> startDate;
    // Where requests for the shipped backend address go instead (no trailing "/").
    std::optional<std::string> backend;
    bool help = false;
};

// The options, or an error text.
std::variant<RunnerOptions, std::string> parseRunnerOptions(int argc, char** argv);

// "2026-12-13T09:00:00Z" or seconds since 1970; none when it is neither.
std::optional<double> parseStartDate(const std::string& text);

std::string runnerUsage();

}  // namespace velmo::runner
