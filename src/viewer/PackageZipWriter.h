#pragma once

// Writes zip archives with minizip: the sample backend serves the template
// package this way, and tests build the archives they feed the package
// manager (also malformed ones: names that climb out, links, encrypted
// entries). Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct ZipEntry {
    std::string name;   // as stored: "a/b.html", "dir/", even "../x"
    std::string bytes;  // the content (a link's target for links)
    // Unix mode stored with the entry (e.g. 0120777 for a symbolic link);
    // none stores no Unix attributes.
    std::optional<std::uint32_t> unixMode;
    // Encrypts the entry with this password (traditional zip encryption).
    std::optional<std::string> password;
};

// Writes the entries, in order, to a new archive at the path (replacing any
// file there). Answers false when the archive could not be written.
bool writeZipArchive(const std::string& path, const std::vector<ZipEntry>& entries);

// The regular files below the directory as entries, paths sorted.
std::optional<std::vector<ZipEntry>> zipEntriesOfDirectory(const std::string& directory);

}  // namespace velmo
