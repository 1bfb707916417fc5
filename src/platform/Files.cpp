/*
 * Answers file operations with booleans or optionals instead of exceptions, using std::filesystem
 * with error codes and POSIX calls where durability or modes matter. Replacing writes go to an
 * mkstemp temporary beside the target and then rename over it, so readers see the old or the new
 * contents; writeAtomically also syncs the data and the directory.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace velmo::platform::files {
namespace fs = std::filesystem;

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    // write may take fewer bytes than asked, so this loops; EINTR retries, and any other error
    // gives up.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// A new, exclusively created file beside `path`; answers its descriptor and name.
int createTemporaryBeside(const std::string& path, std::string& temporaryPath) {
    const fs::path target(path);
    // "/d/prefs.plist" gives "/d/.prefs.plist.XXXXXX"; mkstemp rewrites the Xs inside the string's
    // own buffer, and the same directory keeps the later rename on one filesystem.
    temporaryPath =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    return ::mkstemp(temporaryPath.data());
}

// Makes a finished rename survive a power loss; failures only cost durability.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool copyFileReplacing(const std::string& from, const std::string& to) {
    std::string temporary;
    // Only the name is needed: the descriptor is closed at once and copy_file overwrites the empty
    // file.
    const int fd = createTemporaryBeside(to, temporary);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    std::error_code ec;
    bool ok = fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec) && !ec;
    if (ok) {
        fs::rename(temporary, to, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temporary, ec);
    }
    return ok;
}

}  // namespace

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool remove(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Success means nothing is left at the path, checked with symlink_status so a dangling link
    // still counts; a path that was already missing answers true.
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    if (fs::is_directory(from, ec)) {
        // A directory copy clears the destination first, so the result holds the source's entries
        // only, not a merge.
        if (!remove(to)) {
            return false;
        }
        fs::copy(from, to, fs::copy_options::recursive, ec);
        return !ec;
    }
    if (!fs::is_regular_file(from, ec)) {
        return false;
    }
    return copyFileReplacing(from, to);
}

bool move(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        return true;
    }
    // Only a cross-device failure falls back to copy and remove; any other rename error is final.
    if (ec != std::errc::cross_device_link) {
        return false;
    }
    return copy(from, to) && remove(from);
}

bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && synced;
}

bool createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec && fs::is_directory(path, ec);
}

std::optional<std::string> read(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() counts as failure; reaching end of file is expected after reading everything.
    if (in.bad()) {
        return std::nullopt;
    }
    return contents;
}

std::optional<Bytes> readBytes(const std::string& path) {
    auto contents = read(path);
    if (!contents) {
        return std::nullopt;
    }
    return Bytes(contents->begin(), contents->end());
}

bool writeAtomically(const std::string& path, std::string_view contents) {
    std::string temporary;
    const int fd = createTemporaryBeside(path, temporary);
    if (fd < 0) {
        return false;
    }
    // A replaced file keeps its permissions; a new one stays private to the user.
    struct stat existing {};
    // stat fails for a new file, which keeps mkstemp's own mode; the 07777 mask drops the
    // file-type bits.
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    // Data is synced before the rename, so after a crash the path holds the old file or the whole
    // new one; a failed close also fails the write.
    bool ok = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectory(directoryOf(path));
    return true;
}

std::optional<double> modificationDate(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // 5 s and 250000000 ns give 5.25.
    return static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
}

bool setModificationDate(const std::string& path, double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) {
        return false;
    }
    // floor splits the value, so -1.25 gives -2 s and 750000000 ns; UTIME_OMIT leaves the access
    // time unchanged.
    const double whole = std::floor(secondsSince1970);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((secondsSince1970 - whole) * 1e9);
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<std::uint64_t> size(const std::string& path) {
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    if (ec) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(bytes);
}

void moveAside(const std::string& path, std::string_view reason) {
    const std::string target = path + ".unreadable";
    std::string line = "Moving unreadable file aside: " + path + " (" + std::string(reason) + ")";
    if (!exists(path)) {
        log(line + ": the file is not there");
        return;
    }
    // An earlier file set aside is removed first, so the newest unreadable file takes its place.
    remove(target);
    if (move(path, target)) {
        log(line + " -> " + target);
    } else {
        // Kept in place: the caller's next atomic write replaces it anyway,
        // and a file that cannot be moved should not be deleted on a guess.
        log(line + ": could not move it to " + target);
    }
}

std::string join(std::string_view a, std::string_view b) {
    if (a.empty()) {
        return std::string(b);
    }
    if (b.empty()) {
        return std::string(a);
    }
    // Trailing slashes go but one character stays, so join("/", "x") gives "/x" and join("a/",
    // "/b") gives "a/b".
    while (a.size() > 1 && a.back() == '/') {
        a.remove_suffix(1);
    }
    while (!b.empty() && b.front() == '/') {
        b.remove_prefix(1);
    }
    std::string result(a);
    if (result.back() != '/') {
        result += '/';
    }
    result += b;
    return result;
}

bool isSinglePathComponent(std::string_view name) {
    // True only for one name inside a directory: not empty, not "." or "..", with no slash or NUL
    // byte.
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace velmo::platform::files
