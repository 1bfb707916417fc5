#pragma once

// The desktop reader's command line.

#include <optional>
#include <string>
#include <variant>

#include "ReaderOptions.h"

namespace velmo::desktop {

// The shared options. The data directory defaults to $XDG_DATA_HOME/velmo,
// with caches in $XDG_CACHE_HOME/velmo; a data directory given on the
// command line keeps its caches inside it.
struct DesktopOptions : cli::ReaderOptions {
    std::string cacheDirectory;
    // JSON commands on stdin, events on stdout (docs/runner.md).
    bool automation = false;
};

std::variant<DesktopOptions, std::string> parseDesktopOptions(int argc, char** argv);
std::string desktopUsage();

}  // namespace velmo::desktop
