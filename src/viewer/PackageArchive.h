#pragma once

// Reading a downloaded template package archive (zip) and unpacking it
// below a directory of our own.
//
// The archive comes from the network, so every entry is checked before a
// byte of it is written: a name that is absolute or climbs out with ".."
// (or holds a backslash or an empty piece), an encrypted entry, a symbolic
// link or other special file, a second entry of the same name, a file whose
// CRC does not match, more entries or more unpacked bytes than the limits
// allow, each reject the whole archive. Files are created exclusively and
// never through a link. Any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velmo {

// The host system of a zip entry made on Unix (its mode lies in the
// external attributes).
inline constexpr unsigned long kZipUnixHost = 3;

struct PackageExtractionLimits {
    // The template package is a few hundred kilobytes; these leave room.
    std::uint64_t maxUnpackedBytes = 64ull * 1024 * 1024;
    std::uint64_t maxEntries = 4096;
};

class PackageArchive {
  public:
    // None when the file is missing or is not a zip archive.
    static std::unique_ptr<PackageArchive> open(const std::string& path);
    ~PackageArchive();  // closes the archive
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    // Unpacks every entry below the directory, which must exist. Answers
    // none on success, else why the archive was rejected; what was written
    // before the failure stays for the caller to remove.
    std::optional<std::string> extractTo(const std::string& directory,
                                         const PackageExtractionLimits& limits = {});

    // Whether an entry name may be unpacked: relative, "/"-separated, no
    // ".", ".." or empty pieces (a trailing "/" marks a directory), no
    // backslash and no NUL.
    static bool isSafeEntryName(std::string_view name);

  private:
    explicit PackageArchive(void* handle) : handle_(handle) {}
    void* handle_;  // unzFile
};

}  // namespace velmo
