#pragma once

// The readable sources of a configuration database, as kept in a folder such
// as resources/config: "settings.plist" (phone configuration),
// "settings_ipad.plist" (tablet configuration) and "content.json" (the content
// description). Both tools that write configuration databases load them here.

#include <optional>
#include <string>
#include <vector>

#include "configdb/ConfigContent.h"
#include "configdb/ConfigDatabaseWriter.h"

namespace velmo::configdb {

inline constexpr const char* kPhoneSettingsFile = "settings.plist";
inline constexpr const char* kTabletSettingsFile = "settings_ipad.plist";
inline constexpr const char* kContentFile = "content.json";

struct ConfigSources {
    ContentSource content;
    // "settings" and "settings_ipad", each holding its file's bytes as they are.
    std::vector<SettingsBlob> blobs;
};

// Reads the three files. Each property list must parse, hold a dictionary at
// its top and have the "ConfigDatabase" section (without it the reader would
// throw the database away at every start). Answers none with a reason.
std::optional<ConfigSources> loadConfigSources(const std::string& directory, std::string* error);

}  // namespace velmo::configdb
