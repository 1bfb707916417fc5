#pragma once

// The backend's command line: its own options, and "--<service>-<switch>"
// flags handed to the services.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Service.h"

namespace velmo::backend {

struct BackendOptions {
    int port = 8780;  // 0: any free port (the first output line names it)
    std::string bundleDirectory;
    bool help = false;
    // Arguments left for the services, in order.
    std::vector<std::string> serviceArguments;
};

// Answers the options, or an error text.
std::variant<BackendOptions, std::string> parseOptions(int argc, char** argv);

// Hands "--<service>-<switch>[=VALUE]" arguments to their services; answers
// an error text for the first one that does not apply.
std::optional<std::string> applyServiceArguments(
    const std::vector<std::string>& arguments,
    const std::vector<std::unique_ptr<Service>>& services);

std::string usage(const std::vector<std::unique_ptr<Service>>& services);

}  // namespace velmo::backend
