/*
 * Decides whether a downloaded file may serve as the configuration database: it returns a reason
 * text to refuse the file, or nothing to accept it. The file is opened with refuseTriggersAndViews
 * set, a step bound and no statement cache. The checks run in a fixed order. First, the schema
 * holds only expected tables and their indexes. Next, each present expected table has the columns
 * the import reads, none of them generated. Last, there is a root item with at least one child.
 */
#include "qxkernel/Database/QXDownloadedDatabaseCheck.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string_view>

#include "platform/AsciiText.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// required decides whether a missing table refuses the file; an empty column set, as for blobs,
// checks no columns.
struct ExpectedTable {
    std::string_view name;
    bool required;
    // The columns the content import reads.
    std::set<std::string_view> columns;
};

const std::array<ExpectedTable, 4>& expectedTables() {
    static const std::array<ExpectedTable, 4> tables = {{
        {"content_items",
         true,
         {"id", "parent_fk", "detail_fk", "component_name", "app_unique_key", "title", "subtitle",
          "icon_url", "display_order", "extra_data", "tags", "digest", "keywords", "pub_date",
          "sort_method"}},
        {"content_item_details",
         true,
         {"id", "excerpt", "html_fragment", "source", "source_url", "image_url", "image_caption",
          "duration"}},
        {"schema_version", true, {"version"}},
        // Made by the configuration merge when missing.
        {"blobs", false, {}},
    }};
    return tables;
}

// Matches case-insensitively on the file's side by lowercasing the given name; the expected names
// are already lowercase. Returns null when the name is none of the four.
const ExpectedTable* expectedTable(std::string_view name) {
    for (const auto& table : expectedTables()) {
        if (table.name == asciiLowercase(name))
            return &table;
    }
    return nullptr;
}

// A failed statement: an interrupted one ran past the bound.
std::string failure(const SQLConnection& db, std::string_view what) {
    if (db.lastErrorCode() == SQLITE_INTERRUPT) {
        return velmo::format("reading %@ took longer than %d seconds", what,
                             static_cast<int>(kDownloadedDatabaseStepSeconds));
    }
    return velmo::format("reading %@ failed: %@", what, db.lastErrorMessage());
}

// Every entry of the schema is one the reader made itself.
std::optional<std::string> checkSchema(SQLConnection& db, std::set<std::string>& tables) {
    // Each row of sqlite_master is judged as it is read; tables that pass are gathered into tables
    // for the column checks.
    auto rows = db.executeQuery("SELECT type, name, tbl_name, rootpage FROM sqlite_master");
    if (!rows)
        return failure(db, "the schema");
    while (rows->next()) {
        const std::string type = rows->stringForColumn("type").value_or("");
        const std::string name = rows->stringForColumn("name").value_or("");
        const std::string owner = rows->stringForColumn("tbl_name").value_or("");
        if (type == "table") {
            if (name.starts_with("sqlite_"))
                continue;  // SQLite's own (sequence, statistics)
            if (!expectedTable(name))
                return velmo::format("it holds the unexpected table \"%@\"", name);
            // A virtual table has no pages of its own: its module answers.
            if (rows->longForColumn("rootpage") == 0)
                return velmo::format("\"%@\" is a virtual table", name);
            // Stored lowercased, so later lookups against the lowercase expected names match
            // however the file spells them.
            tables.insert(asciiLowercase(name));
        } else if (type == "index") {
            // An index is judged by the table it belongs to, not by its own name, so any index of
            // an expected table passes.
            if (!expectedTable(owner))
                return velmo::format("it holds the index \"%@\" of an unexpected table", name);
        } else {
            // A view or a trigger runs code of the file's own.
            return velmo::format("it holds the %@ \"%@\"", type, name);
        }
    }
    // next() also stops on an error, so failed() tells a finished scan from a broken one.
    if (rows->failed())
        return failure(db, "the schema");
    return std::nullopt;
}

// The table is there with every column the import reads, none of them generated.
std::optional<std::string> checkColumns(SQLConnection& db, const ExpectedTable& table) {
    // The name is one of ours, never text from the file.
    auto rows = db.executeQuery(velmo::format("PRAGMA table_xinfo(%@)", table.name));
    if (!rows)
        return failure(db, table.name);
    std::set<std::string> found;
    while (rows->next()) {
        const std::string column = rows->stringForColumn("name").value_or("");
        // 2 and 3: a generated column, computed by an expression of the file.
        if (rows->longForColumn("hidden") != 0)
            return velmo::format("\"%@.%@\" is a generated column", table.name, column);
        // Lowercased to compare with the expected names; columns beyond the expected ones are
        // allowed.
        found.insert(asciiLowercase(column));
    }
    if (rows->failed())
        return failure(db, table.name);
    // Only the columns the import reads are required; for blobs the set is empty, so only the
    // generated-column test applies.
    for (std::string_view column : table.columns) {
        if (!found.contains(std::string(column)))
            return velmo::format("\"%@\" has no column \"%@\"", table.name, column);
    }
    return std::nullopt;
}

std::optional<std::string> checkContentTree(SQLConnection& db) {
    // A root is any item whose parent_fk is NULL; LIMIT 1 takes just one when there are several.
    auto root = db.executeQuery("SELECT id FROM content_items WHERE parent_fk IS NULL LIMIT 1");
    if (!root)
        return failure(db, "the root item");
    if (!root->next())
        return root->failed() ? failure(db, "the root item")
                              : std::string("it has no root item (no content)");
    const Value rootId = root->valueForColumn(0);
    // The root's statement is closed before the next query, once its id has been taken out.
    root->close();
    // The id is bound as a parameter rather than written into the SQL text.
    auto section =
        db.executeQuery("SELECT id FROM content_items WHERE parent_fk = ? LIMIT 1", {rootId});
    if (!section)
        return failure(db, "the sections");
    if (!section->next())
        return section->failed() ? failure(db, "the sections")
                                 : std::string("its root item has no sections");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> checkDownloadedDatabase(const std::string& path) {
    SQLConnectionOptions options;
    options.refuseTriggersAndViews = true;
    options.maxStepSeconds = kDownloadedDatabaseStepSeconds;
    options.cacheStatements = false;
    auto db = std::make_shared<SQLConnection>(path, options);
    if (!db->open())
        return "it does not open: " + db->lastErrorMessage();

    // Each later step runs only while reason is still empty, so the first refusal found is the
    // result.
    std::optional<std::string> reason;
    std::set<std::string> tables;
    reason = checkSchema(*db, tables);
    for (const auto& table : expectedTables()) {
        if (reason)
            break;
        // A missing optional table is skipped without a column check; a missing required one
        // refuses the file.
        if (!tables.contains(std::string(table.name))) {
            if (table.required)
                reason = velmo::format("it has no table \"%@\"", table.name);
            continue;
        }
        reason = checkColumns(*db, table);
    }
    if (!reason)
        reason = checkContentTree(*db);
    // Closed whether the file was accepted or refused.
    db->close();
    return reason;
}

}  // namespace velmo
