#pragma once

// A point in time as the runner takes it, on its command line and in its
// commands.

#include <optional>
#include <string>

namespace velmo::runner {

// "2026-12-13T09:00:00Z" or seconds since 1970; none when it is neither.
std::optional<double> parseStartDate(const std::string& text);

}  // namespace velmo::runner
