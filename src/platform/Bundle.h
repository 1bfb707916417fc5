#pragma once

// The shipped bundle (information dictionary and resources, laid out like
// resources/) and the per-run directories: documents, caches and a private
// temporary directory.

#include <optional>
#include <string>

#include "platform/Value.h"

namespace velmo::platform {

class Bundle {
public:
    // bundleDirectory holds "Info.plist" and the resources.
    explicit Bundle(std::string bundleDirectory);

    const std::string& directory() const { return directory_; }
    // The information dictionary ("CFBundleName", "CFBundleVersion", ...);
    // empty when Info.plist is missing or unreadable.
    const Dictionary& infoDictionary() const { return info_; }
    // A string entry of the information dictionary, "" when absent.
    std::string infoString(const std::string& key) const;
    // Overrides an entry (the runner's --bundle-version).
    void setInfoValue(const std::string& key, Value value);

    // The path of "name.type" in the bundle (type may be empty), or none when
    // there is no such file. Subdirectories may be part of the name.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::string& type) const;

private:
    std::string directory_;
    Dictionary info_;
};

// Directories of one run, under a data directory given per run.
class Directories {
public:
    // Creates dataDirectory/Documents, dataDirectory/Library/Caches and
    // dataDirectory/Library/Preferences when missing, and a private temporary
    // directory for the process (removed by the destructor).
    explicit Directories(std::string dataDirectory);
    // The same with the caches elsewhere (the desktop keeps them in the
    // user's cache directory).
    Directories(std::string dataDirectory, std::string cachesDirectory);
    ~Directories();
    Directories(const Directories&) = delete;
    Directories& operator=(const Directories&) = delete;

    const std::string& data() const { return data_; }
    const std::string& documents() const { return documents_; }
    const std::string& caches() const { return caches_; }
    const std::string& preferencesFile() const { return preferencesFile_; }
    // Private to this process (mkdtemp); names the application uses go inside it.
    const std::string& temporary() const { return temporary_; }

private:
    std::string data_, documents_, caches_, preferencesFile_, temporary_;
};

}  // namespace velmo::platform
