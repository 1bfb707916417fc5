#pragma once

// Helpers of the configuration database download: turning the body into the
// bytes of a database file, and naming its temporary file. Both run on the
// download's worker thread.

#include <atomic>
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
    // The flag turned true while inflating; the body is left as received.
    Cancelled,
};

InflateOutcome inflateDownloadBody(std::string& body, std::uint64_t maxInflatedBytes,
                                   const std::atomic<bool>* cancelled = nullptr);

// The directory (the process's private temporary directory) joined with the
// base name followed by the time in seconds since 1970 with six decimals; a
// number is added when that name is already taken, so two downloads never
// share a file.
std::string temporaryDownloadPath(const std::string& directory, const std::string& baseName,
                                  double secondsSince1970);

}  // namespace velmo
