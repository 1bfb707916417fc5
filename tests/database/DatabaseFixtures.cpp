/*
 * Writes small configuration databases straight through the SQLite C API and reads files back over
 * separate connections, so tests can check what a manager left on disk. writeConfigDatabase first
 * deletes any file at the path, then creates the tables and inserts rows in one transaction, all
 * driven by a ConfigFixture. The optional switch to write-ahead logging comes last. fileBytes and
 * writeFileBytes copy raw bytes. firstValue opens the file read-only and returns the first column
 * of the first row, and countRows builds on it.
 */
#include "database/DatabaseFixtures.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/SqlExec.h"

namespace velmo::testing {

void writeConfigDatabase(const std::string& path, const ConfigFixture& fixture) {
    // The old file is removed so that sqlite3_open creates a new one; CREATE TABLE on a file that
    // already has these tables would fail.
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path);
    // Every table and row is written in one transaction, committed together further down.
    execSql(db, "BEGIN");
    execSql(
        db,
        "CREATE TABLE content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, detail_fk "
        "INTEGER, component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, icon_url "
        "TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords TEXT, "
        "pub_date INTEGER, sort_method INTEGER )");
    if (fixture.withDetailsTable) {
        execSql(db,
                "CREATE TABLE content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, "
                "html_fragment TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption "
                "TEXT, duration INTEGER)");
    }
    if (fixture.withSchemaVersionTable) {
        execSql(db, "CREATE TABLE schema_version (version INTEGER)");
        // The version is written into the SQL as a decimal number.
        execSql(db, "INSERT INTO schema_version VALUES (" + std::to_string(fixture.version) + ")");
    }
    // The name column is UNIQUE, so each configuration name has at most one row.
    execSql(db,
            "CREATE TABLE 'blobs' ( 'name' VARCHAR(100) UNIQUE NOT NULL, 'data' BLOB NOT NULL )");

    sqlite3_stmt* item = nullptr;
    // tags ('|news|') and sort_method (0) are written as literals; the other eight columns are
    // placeholders, bound on each pass of the loop.
    sqlite3_prepare_v2(db,
                       "INSERT INTO content_items (id, parent_fk, detail_fk, component_name, "
                       "app_unique_key, title, tags, digest, pub_date, sort_method) VALUES "
                       "(?, ?, ?, ?, ?, ?, '|news|', ?, ?, 0)",
                       -1, &item, nullptr);
    for (int id = 1; id <= fixture.items; ++id) {
        // Resetting lets the prepared insert run again; every placeholder is bound on every pass,
        // so no value carries over from the previous row.
        sqlite3_reset(item);
        sqlite3_bind_int(item, 1, id);
        // Item 1 is the root with a null parent; every other item points to 1.
        if (id == 1) {
            sqlite3_bind_null(item, 2);
        } else {
            sqlite3_bind_int(item, 2, 1);
        }
        // Items from 2 up point to a detail row with their own id, but only when the details table
        // exists; item 1 never gets a detail_fk.
        if (fixture.withDetailsTable && id > 1) {
            sqlite3_bind_int(item, 3, id);
        } else {
            sqlite3_bind_null(item, 3);
        }
        sqlite3_bind_text(item, 4, id == 1 ? "list" : "article", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 5, id == 1 ? "root" : "", -1, SQLITE_TRANSIENT);
        std::string title = fixture.titlePrefix + std::to_string(id);
        // SQLITE_TRANSIENT makes SQLite copy the text, because title and digest are destroyed at
        // the end of each pass.
        sqlite3_bind_text(item, 6, title.c_str(), -1, SQLITE_TRANSIENT);
        std::string digest = "digest-" + std::to_string(id);
        sqlite3_bind_text(item, 7, digest.c_str(), -1, SQLITE_TRANSIENT);
        // For example, item 3 gets pub_date 1797000003.
        sqlite3_bind_int64(item, 8, 1797000000 + id);
        if (sqlite3_step(item) != SQLITE_DONE)
            throw std::runtime_error("fixture insert failed");
    }
    sqlite3_finalize(item);
    if (fixture.withDetailsTable) {
        // Detail rows are derived from the items with ids above 1. With the default prefix, item 2
        // gets "Excerpt 2", "<p>Story 2</p>" and duration 0.
        execSql(
            db,
            "INSERT INTO content_item_details (id, excerpt, html_fragment, duration) SELECT id, "
            "'Excerpt ' || id, '<p>' || title || '</p>', 0 FROM content_items WHERE id > 1");
    }
    if (fixture.settings) {
        sqlite3_stmt* blob = nullptr;
        // The settings bytes go in as a blob under the name 'settings'.
        sqlite3_prepare_v2(db, "INSERT INTO blobs VALUES ('settings', ?)", -1, &blob, nullptr);
        sqlite3_bind_blob(blob, 1, fixture.settings->data(),
                          static_cast<int>(fixture.settings->size()), SQLITE_TRANSIENT);
        sqlite3_step(blob);
        sqlite3_finalize(blob);
    }
    execSql(db, "COMMIT");
    // Write-ahead logging is switched on after the commit, so the file is left in that mode when
    // the connection closes.
    if (fixture.writeAheadLog)
        execSql(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
}

std::string fileBytes(const std::string& path) {
    // A file that cannot be opened leaves the stream empty, so the result is "".
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
    // trunc discards whatever the file held before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::optional<std::string> firstValue(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening read-only never creates a missing file. The handle is closed even on failure, since
    // sqlite3_open_v2 can still hand one back.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<std::string> value;
    sqlite3_stmt* statement = nullptr;
    // There is no value when preparing fails, when no row comes back, or when the first column is
    // NULL.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
        // The text is copied into the string before finalize frees the statement's buffer.
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

std::int64_t countRows(const std::string& path, const std::string& table) {
    auto value = firstValue(path, "SELECT COUNT(*) FROM " + table);
    // A query without a value, for example on a missing table, gives -1.
    return value ? std::stoll(*value) : -1;
}

}  // namespace velmo::testing
