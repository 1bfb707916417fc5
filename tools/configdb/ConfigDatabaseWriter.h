#pragma once

// Writes a configuration database file: the content tables exactly as the
// content database creates them, "schema_version" with one row, and the
// "blobs" table holding the configuration property lists ("settings" for
// phones, "settings_ipad" for tablets). Used by the database builder and the
// sample generator; the reader itself only ever reads these files.

#include <string>
#include <vector>

#include "configdb/ConfigContent.h"

namespace velmo::configdb {

// The table statements, as the content database and the "blobs" row store
// send them.
inline constexpr const char* kCreateContentItems =
    " CREATE TABLE IF NOT EXISTS content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, "
    "detail_fk INTEGER, component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, "
    "icon_url TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords "
    "TEXT, pub_date INTEGER, sort_method INTEGER );";
inline constexpr const char* kCreateContentItemDetails =
    "CREATE TABLE IF NOT EXISTS content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, "
    "html_fragment TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption TEXT, "
    "duration INTEGER);";
inline constexpr const char* kCreateSchemaVersion =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER);";
inline constexpr const char* kCreateBlobs =
    "CREATE TABLE IF NOT EXISTS 'blobs' ( 'name' VARCHAR(100) UNIQUE NOT NULL, 'data' BLOB NOT "
    "NULL )";

inline constexpr const char* kPhoneSettingsRow = "settings";
inline constexpr const char* kTabletSettingsRow = "settings_ipad";

// One row of "blobs": its name and the serialised property list.
struct SettingsBlob {
    std::string name;
    std::string data;
};

// Writes the database to `path`. The file is built beside the target under a
// temporary name and renamed over it only when complete, so a failed build
// never leaves a half-written database. Answers false with a reason.
bool writeConfigDatabase(const std::string& path, const ContentRows& rows,
                         const std::vector<SettingsBlob>& blobs, std::string* error);

}  // namespace velmo::configdb
