/*
 * Finds and removes what killed runs left behind. A run takes a non-blocking exclusive flock on
 * its own temporary directory with lockTemporaryDirectory, and the descriptor stays in a
 * process-wide map until unlockTemporaryDirectory closes it. removeAbandonedTemporaryDirectories
 * treats another prefixed directory whose lock can be taken as having no owner.
 * removeInterruptedWrites judges files by name alone, against three temporary-name shapes. Both
 * scans end at the first iteration error and answer only the paths that files::remove reported as
 * removed.
 */
#include "platform/Leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/Files.h"
#include "platform/Log.h"

namespace velmo::platform::leftovers {

namespace fs = std::filesystem;

namespace {

bool isAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ".<name>.XXXXXX", the pattern of mkstemp beside a file.
bool isWriteInProgress(std::string_view name) {
    // The minimum of 9 counts the leading dot, at least one name character and the 7-character
    // ".XXXXXX" suffix. For example, ".a.Xy12Zq" has size 9, its suffix is ".Xy12Zq", and it
    // matches.
    if (name.size() < 9 || name.front() != '.')
        return false;
    std::string_view suffix = name.substr(name.size() - 7);
    return suffix.front() == '.' &&
           std::all_of(suffix.begin() + 1, suffix.end(), isAsciiAlphanumeric);
}

bool isStagedDownload(std::string_view name) {
    // rfind takes the last ".download-", so "a.download-x.download-12" is judged by its trailing
    // "12". at > 0 demands a name before the marker, and allDigits rejects an empty count.
    std::size_t at = name.rfind(".download-");
    return at != std::string_view::npos && at > 0 &&
           allDigits(name.substr(at + std::string_view(".download-").size()));
}

bool isShippedCopy(std::string_view name) {
    // size > 8 demands at least one character before the 8-character ".copying".
    return name.size() > 8 && name.ends_with(".copying");
}

// Whether the directory's owner is gone: its lock can be taken.
bool ownerIsGone(const fs::path& directory) {
    // O_NOFOLLOW refuses a symlink at the path, and a directory that cannot be opened counts as
    // still owned, so it is kept.
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // The lock is taken only when no other open description holds it, and close releases it again,
    // so the test holds nothing afterwards.
    const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return gone;
}

// The descriptors holding the locks of this process's directories (one per
// platform; tests make many in turn).
struct HeldLocks {
    std::mutex mutex;
    std::map<std::string, int> descriptors;
};

HeldLocks& heldLocks() {
    static HeldLocks locks;
    return locks;
}

}  // namespace

bool lockTemporaryDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    HeldLocks& locks = heldLocks();
    std::lock_guard guard(locks.mutex);
    // A path already in the map has its older descriptor closed and replaced, so each path keeps
    // one descriptor.
    auto [at, added] = locks.descriptors.try_emplace(directory, fd);
    if (!added) {
        ::close(at->second);
        at->second = fd;
    }
    return true;
}

// An unknown path is ignored; closing the descriptor is what releases the lock.
void unlockTemporaryDirectory(const std::string& directory) {
    HeldLocks& locks = heldLocks();
    std::lock_guard guard(locks.mutex);
    auto at = locks.descriptors.find(directory);
    if (at == locks.descriptors.end())
        return;
    ::close(at->second);
    locks.descriptors.erase(at);
}

std::vector<std::string> removeAbandonedTemporaryDirectories(const std::string& parent,
                                                             const std::string& own,
                                                             double minimumAgeSeconds) {
    std::vector<std::string> removed;
    // Age is measured from the status-change time. With the default minimum of 10, a directory
    // changed at t=100 is skipped until now reaches 110.
    const double now = static_cast<double>(::time(nullptr));
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const fs::path path = it->path();
        if (!path.filename().string().starts_with(kTemporaryPrefix) || path == fs::path(own))
            continue;
        struct stat info {};
        // lstat does not follow a symlink, so only a real directory owned by the effective user
        // and old enough goes on to the lock test.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid() ||
            now - static_cast<double>(info.st_ctim.tv_sec) < minimumAgeSeconds)
            continue;
        if (!ownerIsGone(path))
            continue;
        if (files::remove(path.string())) {
            log("Removed the temporary directory of a run that has ended: " + path.string());
            removed.push_back(path.string());
        }
    }
    return removed;
}

std::vector<std::string> removeInterruptedWrites(const std::string& directory) {
    std::vector<std::string> removed;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        // is_regular_file follows symlinks, so the separate is_symlink test is what keeps a link
        // to a file from being removed.
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        if (!isWriteInProgress(name) && !isStagedDownload(name) && !isShippedCopy(name))
            continue;
        if (files::remove(it->path().string())) {
            log("Removed what an interrupted write left: " + it->path().string());
            removed.push_back(it->path().string());
        }
    }
    return removed;
}

}  // namespace velmo::platform::leftovers
