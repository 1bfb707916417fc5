/*
 * Keeps a fixed catalogue of hostile configuration databases and applies one of them to a file.
 * Each entry pairs a switch name with the SQL that rewrites a good database, and with a piece of
 * the reader's refusal message. hostileDatabaseNamed finds an entry by name. makeHostile runs the
 * entry's SQL in place on the given file, so the caller must first make a copy of a good database.
 */
#include "configdb/HostileConfigDatabase.h"

#include <sqlite3.h>

namespace velmo::configdb {

const std::vector<HostileDatabase>& hostileDatabases() {
    // The list is built once, on the first call. The reference returned here, and the pointers
    // from hostileDatabaseNamed, stay valid for the rest of the program. For example,
    // "no-sections" deletes every row that has a parent, leaving only rows whose parent_fk is
    // NULL.
    static const std::vector<HostileDatabase> kinds = {
        {"endless-view", "content_items is a view over an endless recursive query",
         "DROP TABLE content_items; CREATE VIEW content_items AS WITH RECURSIVE n(i) AS (SELECT 1 "
         "UNION ALL SELECT i + 1 FROM n) SELECT i AS id, NULL AS parent_fk, NULL AS detail_fk, "
         "'list' AS component_name, NULL AS app_unique_key, 'endless' AS title, NULL AS subtitle, "
         "NULL AS icon_url, 0 AS display_order, NULL AS extra_data, NULL AS tags, NULL AS digest, "
         "NULL AS keywords, 0 AS pub_date, 0 AS sort_method FROM n;",
         "view \"content_items\""},
        {"no-content", "the right schema with no content rows",
         "DELETE FROM content_items; DELETE FROM content_item_details;", "no root item"},
        {"wiping-trigger", "a trigger on blobs deletes the content when the reader writes it",
         "CREATE TRIGGER wipe AFTER INSERT ON blobs BEGIN DELETE FROM content_items; "
         "DELETE FROM content_item_details; END;",
         "trigger \"wipe\""},
        {"no-sections", "only the root item, without sections",
         "DELETE FROM content_items WHERE parent_fk IS NOT NULL;", "no sections"},
        {"virtual-table", "content_items is a virtual table",
         "DROP TABLE content_items; CREATE VIRTUAL TABLE content_items USING fts5(id, parent_fk, "
         "detail_fk, component_name, app_unique_key, title, subtitle, icon_url, display_order, "
         "extra_data, tags, digest, keywords, pub_date, sort_method);",
         "virtual table"},
        {"generated-column", "a column of content_items is computed by the file's own expression",
         "ALTER TABLE content_items RENAME TO old_items; CREATE TABLE content_items (id INTEGER "
         "PRIMARY KEY, parent_fk INTEGER, detail_fk INTEGER, component_name TEXT, app_unique_key "
         "TEXT, title TEXT GENERATED ALWAYS AS (printf('%.*c', 100000000, 'x')) VIRTUAL, subtitle "
         "TEXT, icon_url TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, "
         "keywords TEXT, pub_date INTEGER, sort_method INTEGER); INSERT INTO content_items (id, "
         "parent_fk, detail_fk, component_name) SELECT id, parent_fk, detail_fk, component_name "
         "FROM old_items; DROP TABLE old_items;",
         "generated column"},
        {"missing-details", "content_item_details is missing", "DROP TABLE content_item_details;",
         "no table \"content_item_details\""},
    };
    return kinds;
}

// Searches in order for an exact name match. Answers nullptr when nothing matches, for example for
// an empty or mistyped switch value.
const HostileDatabase* hostileDatabaseNamed(std::string_view name) {
    for (const auto& kind : hostileDatabases()) {
        if (kind.name == name)
            return &kind;
    }
    return nullptr;
}

std::optional<std::string> makeHostile(const std::string& path, const HostileDatabase& kind) {
    sqlite3* db = nullptr;
    // Opened read-write without the create flag, so a missing file fails here instead of turning
    // into a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // Even when the open fails, sqlite usually returns a handle that carries the error
        // message; that handle still has to be closed. A null handle means it could not allocate
        // one.
        std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return "cannot open " + path + ": " + reason;
    }
    // Files are written in the plain journal mode, like every shipped one.
    std::string sql = "PRAGMA journal_mode=DELETE; " + std::string(kind.sql);
    char* message = nullptr;
    std::optional<std::string> failure;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        failure = std::string(kind.name) + ": " + (message ? message : "failed");
    sqlite3_free(message);
    sqlite3_close(db);
    return failure;
}

}  // namespace velmo::configdb
