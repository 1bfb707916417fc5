#pragma once

// The desktop reader's command line.

#include <optional>
#include <string>
#include <variant>

#include "platform/Device.h"

namespace velmo::desktop {

struct DesktopOptions {
    // Default: $XDG_DATA_HOME/velmo, with caches in $XDG_CACHE_HOME/velmo.
    // A data directory given on the command line keeps its caches inside it.
    std::string dataDirectory;
    std::string cacheDirectory;
    std::string bundleDirectory;  // default: <bin>/../bundle
    platform::Idiom device = platform::Idiom::Phone;
    bool offline = false;
    // Where requests for the shipped backend address go instead.
    std::optional<std::string> backend;
    // JSON commands on stdin, events on stdout (docs/runner.md).
    bool automation = false;
    bool help = false;
};

std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, char** argv);
std::string desktopUsage();

}  // namespace velmo::desktop
