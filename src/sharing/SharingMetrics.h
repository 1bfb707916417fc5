#pragma once

// Usage metrics of the sharing screens: one content view per path, through
// the application's metrics page when there is one.

#include <string>

namespace velmo::sharingmetrics {

void record(const std::string& path);

}  // namespace velmo::sharingmetrics
