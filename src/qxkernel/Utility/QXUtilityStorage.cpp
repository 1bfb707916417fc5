// Persistent files: paths, archives, temporary names and the backup flag.

#include <sys/xattr.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/PropertyList.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace files = platform::files;

namespace {

constexpr char kBackupExclusionAttribute[] = "user.velmo.exclude-from-backup";

}  // namespace

std::string QXUtility::pathForPersistedObject(std::string_view name, std::string_view type) {
    std::string fileName(name);
    fileName += '.';
    fileName += type;
    return files::join(platform::Platform::current().directories().documents(), fileName);
}

std::optional<Value> QXUtility::loadObjectFromPath(const std::string& path) {
    if (!files::exists(path))
        return std::nullopt;
    if (files::isDirectory(path)) {
        // A directory in the archive's place is set aside like a file that
        // does not decode, so the next save can write the file there.
        files::moveAside(path, "a directory stands where the archive belongs");
        return std::nullopt;
    }
    auto contents = files::read(path);
    if (!contents) {
        QX_LOG_ERROR(format("Could not read the archive %@", path));
        return std::nullopt;
    }
    auto object = plist::parse(std::string_view(*contents));
    if (!object) {
        // Keep the bytes for a later look instead of letting the next save
        // overwrite them; moving aside logs the path and the reason.
        files::moveAside(path, "the archive does not decode");
        return std::nullopt;
    }
    return object;
}

bool QXUtility::saveObject(const Value& object, const std::string& path) {
    if (!files::writeAtomically(path, plist::toXml(object))) {
        QX_LOG_ERROR(format("Could not write the archive %@", path));
        return false;
    }
    return true;
}

std::string QXUtility::temporaryFileNameFromBaseName(std::string_view baseName) {
    std::string name(baseName);
    for (char& c : name) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    double now = platform::mainLoop().now();
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, now, std::chars_format::fixed, 6);
    if (result.ec == std::errc())
        name.append(digits, result.ptr);
    return files::join(platform::Platform::current().directories().temporary(), name);
}

bool QXUtility::setBackupFlag(bool /*flag*/, const std::string& path) {
    if (!files::exists(path)) {
        QX_LOG_ERROR(format("Cannot exclude %@ from backups: the file does not exist", path));
        return false;
    }
    const unsigned char excluded = 1;
    if (setxattr(path.c_str(), kBackupExclusionAttribute, &excluded, sizeof excluded, 0) != 0) {
        int error = errno;
        // File systems without user attributes simply have no backup flag.
        if (error != ENOTSUP) {
            QX_LOG_ERROR(format("Cannot exclude %@ from backups: %@", path, std::strerror(error)));
        }
        return false;
    }
    return true;
}

}  // namespace velmo
