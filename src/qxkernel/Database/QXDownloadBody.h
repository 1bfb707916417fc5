#pragma once

// Helpers of the configuration database download: turning the body into the
// bytes of a database file, and naming its temporary file.

#include <cstdint>
#include <string>

namespace velmo {

enum class InflateOutcome {
    // The body had a gzip or zlib header and now holds the inflated bytes.
    Inflated,
    // The body is used as received (no compression header, or data that
    // does not inflate: the open step then tells whether it is a database).
    NotCompressed,
    // The body would inflate past the limit; it is left as received.
    TooLarge,
};

InflateOutcome inflateDownloadBody(std::string& body, std::uint64_t maxInflatedBytes);

// The private temporary directory joined with the base name followed by the
// time in seconds since 1970 with six decimals; a number is added when that
// name is already taken, so two downloads never share a file.
std::string temporaryDownloadPath(const std::string& baseName, double secondsSince1970);

}  // namespace velmo
