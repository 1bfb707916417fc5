#pragma once

// File operations the application uses. Every function reports failure by
// its answer (false / none) and never throws.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Value.h"

namespace velmo::platform::files {

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
bool remove(const std::string& path);  // a file or a whole directory; true when gone
bool copy(const std::string& from, const std::string& to);  // replaces the target
bool move(const std::string& from, const std::string& to);  // rename, or copy+remove across devices
bool syncFile(const std::string& path);                     // the file's bytes on the disk (fsync)
bool createDirectories(const std::string& path);

std::optional<std::string> read(const std::string& path);
std::optional<Bytes> readBytes(const std::string& path);
// Writes to a temporary file in the same directory, flushes and renames it
// over the target, so an interruption never loses what was there.
bool writeAtomically(const std::string& path, std::string_view contents);

// Modification time in seconds since 1970.
std::optional<double> modificationDate(const std::string& path);
bool setModificationDate(const std::string& path, double secondsSince1970);
std::optional<std::uint64_t> size(const std::string& path);

// Moves an unreadable stored file aside (path + ".unreadable") and logs why.
void moveAside(const std::string& path, std::string_view reason);

// Joins two path pieces with one "/".
std::string join(std::string_view a, std::string_view b);

// A path component from outside (configuration, archives) is safe when it is
// not empty, has no "/" or NUL, and is not "." or "..".
bool isSinglePathComponent(std::string_view name);

}  // namespace velmo::platform::files
