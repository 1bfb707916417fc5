#pragma once

// The phone platform's short text for an HTTP status ("not found",
// "internal server error"), used in log lines about failed requests.

#include <string>

namespace velmo {

std::string localizedStringForStatusCode(int status);

}  // namespace velmo
