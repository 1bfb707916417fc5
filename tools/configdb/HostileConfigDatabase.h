#pragma once

// Configuration databases a hostile server could send: each turns a good
// file into one the reader must refuse (it would hold the reader, or wipe
// its content). Shared by the sample backend's "hostile" switch and the
// tests of the download, so both mean the same files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::configdb {

struct HostileDatabase {
    // The switch value ("endless-view", ...).
    std::string_view name;
    // What is done to the file.
    std::string_view description;
    // SQL run on a copy of a good configuration database.
    std::string_view sql;
    // A piece of the reason the reader gives for refusing the file.
    std::string_view refusal;
};

const std::vector<HostileDatabase>& hostileDatabases();
const HostileDatabase* hostileDatabaseNamed(std::string_view name);

// Runs the kind's SQL on the database file at the path; the reason on failure.
std::optional<std::string> makeHostile(const std::string& path, const HostileDatabase& kind);

}  // namespace velmo::configdb
