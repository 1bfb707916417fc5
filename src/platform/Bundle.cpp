/*
 * Loads a bundle's information dictionary and resolves resource names to existing files inside it.
 * It also sets up one run's data, documents, caches and preferences directories, plus a
 * per-process temporary directory that is locked while in use and removed on destruction.
 */
#include "platform/Bundle.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Files.h"
#include "platform/Leftovers.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace velmo::platform {

namespace {

// A resource name may reach into subdirectories but never out of the bundle.
bool staysInside(const std::string& name) {
    // Any ".." component is refused even when the path would come back inside, such as "a/../b";
    // absolute names and embedded NUL bytes are refused too.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

Bundle::Bundle(std::string bundleDirectory) : directory_(std::move(bundleDirectory)) {
    auto info = plist::readFile(files::join(directory_, "Info.plist"));
    // A file that parses but is not a dictionary is treated like a missing one, and info_ stays
    // empty.
    if (info && info->isDictionary()) {
        info_ = *info->dictionary();
    } else {
        log("bundle: no readable Info.plist in " + directory_);
    }
}

std::string Bundle::infoString(const std::string& key) const {
    return info_.get(key).stringOr("");
}

void Bundle::setInfoValue(const std::string& key, Value value) {
    info_.set(key, std::move(value));
}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
    std::string file = name;
    // A leading dot on the type is dropped, so ("logo", "png") and ("logo", ".png") both look for
    // "logo.png"; an empty type leaves the name alone.
    std::string extension = type.starts_with('.') ? type.substr(1) : type;
    if (!extension.empty())
        file += "." + extension;
    if (!staysInside(file))
        return std::nullopt;
    std::string path = files::join(directory_, file);
    if (!files::exists(path))
        return std::nullopt;
    return path;
}

// Directories

namespace {

std::string makePrivateTemporaryDirectory(const std::string& fallback) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = files::join(base && *base ? base : "/tmp",
                                      std::string(leftovers::kTemporaryPrefix) + "XXXXXX");
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (char* made = ::mkdtemp(buffer.data()))
        return made;
    log("directories: could not make a private temporary directory from " + pattern + "; using " +
        fallback);
    // The fallback under the data directory is the same path on every run rather than a fresh one;
    // its creation is attempted and the result is not checked.
    files::createDirectories(fallback);
    return fallback;
}

}  // namespace

Directories::Directories(std::string dataDirectory)
    : Directories(dataDirectory, files::join(dataDirectory, "Library/Caches")) {}

Directories::Directories(std::string dataDirectory, std::string cachesDirectory)
    : data_(std::move(dataDirectory)),
      documents_(files::join(data_, "Documents")),
      caches_(std::move(cachesDirectory)),
      preferencesFile_(files::join(data_, "Library/Preferences/preferences.plist")) {
    for (const auto& directory :
         {data_, documents_, caches_, files::join(data_, "Library/Preferences")}) {
        // Failures are only logged; construction goes on with whatever directories exist.
        if (!files::createDirectories(directory)) {
            log("directories: could not create " + directory);
        }
    }
    temporary_ = makePrivateTemporaryDirectory(files::join(data_, "tmp"));
    // Held while the directory lives: a later start knows it is in use.
    leftovers::lockTemporaryDirectory(temporary_);
}

Directories::~Directories() {
    if (!temporary_.empty())
        files::remove(temporary_);
    leftovers::unlockTemporaryDirectory(temporary_);
}

}  // namespace velmo::platform
