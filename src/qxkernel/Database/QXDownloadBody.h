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
    // The body could not be read or the database file not written.
    Unwritable,
};

// Writes the database file `out` from the body in the file `bodyPath`:
// inflated when the body is a gzip or zlib stream, else (no compression
// header, or data that does not inflate) as received. Read and written a
// slice at a time, so the body and the database never both sit in memory.
// After TooLarge, Cancelled and Unwritable there is no file at `out`.
InflateOutcome writeDownloadedDatabase(const std::string& bodyPath, const std::string& out,
                                       std::uint64_t maxInflatedBytes,
                                       const std::atomic<bool>* cancelled = nullptr);

// The directory (the process's private temporary directory) joined with the
// base name followed by the time in seconds since 1970 with six decimals; a
// number is added when that name is already taken, so two downloads never
// share a file.
std::string temporaryDownloadPath(const std::string& directory, const std::string& baseName,
                                  double secondsSince1970);

}  // namespace velmo
