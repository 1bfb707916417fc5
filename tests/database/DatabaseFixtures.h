#pragma once

// Small configuration databases written straight through SQLite, with the
// schema a downloaded configuration database carries, for the tests of the
// database managers.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmo::testing {

struct ConfigFixture {
    // Content items 1..items; item 1 is the root, the others its children.
    int items = 3;
    // Every item gets a detail row with the same id.
    bool withDetailsTable = true;
    bool withSchemaVersionTable = true;
    std::int64_t version = 7;
    // Titles are titlePrefix followed by the item id.
    std::string titlePrefix = "Story ";
    // The "settings" row of "blobs", when given.
    std::optional<std::string> settings;
    // The file is left in write-ahead-log mode.
    bool writeAheadLog = false;

    ConfigFixture& withItems(int n) {
        items = n;
        return *this;
    }
    ConfigFixture& withoutDetailsTable() {
        withDetailsTable = false;
        return *this;
    }
    ConfigFixture& withoutSchemaVersionTable() {
        withSchemaVersionTable = false;
        return *this;
    }
    ConfigFixture& withVersion(std::int64_t v) {
        version = v;
        return *this;
    }
    ConfigFixture& withTitles(std::string prefix) {
        titlePrefix = std::move(prefix);
        return *this;
    }
    ConfigFixture& inWriteAheadLogMode() {
        writeAheadLog = true;
        return *this;
    }
    ConfigFixture& withSettings(std::string s) {
        settings = std::move(s);
        return *this;
    }
};

// Writes the database file at the path (replacing any file there).
void writeConfigDatabase(const std::string& path, const ConfigFixture& fixture = {});

// The file's bytes, "" when it cannot be read.
std::string fileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

// Rows of the table read through a connection of the test's own; -1 when the
// query fails.
std::int64_t countRows(const std::string& path, const std::string& table);
// The first value of the query's first row as text; none when there is none.
std::optional<std::string> firstValue(const std::string& path, const std::string& sql);

}  // namespace velmo::testing
