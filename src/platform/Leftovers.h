#pragma once

// What a run that was killed leaves behind, found and removed at the next
// start: the private temporary directory of a process that no longer runs,
// and the temporary names the reader writes beside its files.
//
// A private temporary directory ("velmo-run-XXXXXX", made by Directories)
// is locked (flock on the directory itself) for the life of its process; the
// lock goes with the process however it ends, so a directory whose lock can
// be taken belongs to no running process. Only names of that pattern are
// looked at, and none younger than a few seconds (one being made now).

#include <string>
#include <vector>

namespace velmo::platform::leftovers {

inline constexpr const char* kTemporaryPrefix = "velmo-run-";
inline constexpr double kMinimumAgeSeconds = 10;

// Takes the lock of a new private temporary directory and holds it until
// unlockTemporaryDirectory; false when it cannot be taken. Nothing is
// written into the directory.
bool lockTemporaryDirectory(const std::string& directory);
void unlockTemporaryDirectory(const std::string& directory);

// Removes each "velmo-run-*" directory of the parent, owned by this user,
// changed at least minimumAge seconds ago, whose owner no longer runs; `own`
// is never removed. Answers the paths removed.
std::vector<std::string> removeAbandonedTemporaryDirectories(
    const std::string& parent, const std::string& own,
    double minimumAgeSeconds = kMinimumAgeSeconds);

// Removes the temporary names of atomic writes and replacements in the
// directory (not below it): ".<name>.XXXXXX" (a write in progress),
// "<name>.download-<n>" (a staged download) and "<name>.copying" (a copy of
// the shipped database). Only regular files. Answers the paths removed.
std::vector<std::string> removeInterruptedWrites(const std::string& directory);

}  // namespace velmo::platform::leftovers
