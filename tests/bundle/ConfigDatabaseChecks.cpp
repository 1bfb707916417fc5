/*
 * Implements the shared database checks. A read-only SQLite wrapper turns each query into rows of
 * text, and each expect function runs SQL through it and reports every offending row as a
 * GoogleTest failure instead of stopping at the first one. rows is the common path: scalar reads
 * its first cell, the checks loop over its results, and blob alone reads raw bytes through a bound
 * parameter. If the open fails, the wrapper stays empty and every later query fails without
 * calling into SQLite. The checks share no state, so they can run in any order.
 */
#include "bundle/ConfigDatabaseChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

namespace velmo::testing {

ReadOnlyDatabase::ReadOnlyDatabase(const std::string& path) {
    sqlite3* raw = nullptr;
    // SQLite can hand back a handle even when the open fails, so the failure branch closes it; db_
    // then stays null and isOpen reports false.
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        db_.reset(raw);
    else
        sqlite3_close_v2(raw);
}

// Steps the one prepared statement to its end and reads each column through sqlite3_column_text,
// which renders numbers as text, so COUNT(*) arrives as "1". No connection or a failed prepare
// records a test failure and yields no rows; an error while stepping just ends the loop with the
// rows read so far.
std::vector<std::vector<std::string>> ReadOnlyDatabase::rows(const std::string& sql) const {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* statement = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot run " << sql;
        return out;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = sqlite3_column_text(statement, i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        out.push_back(std::move(row));
    }
    // The statement is finalized on both the normal and the early-stop path of the loop.
    sqlite3_finalize(statement);
    return out;
}

std::optional<std::string> ReadOnlyDatabase::scalar(const std::string& sql) const {
    auto all = rows(sql);
    // No row, no column or a NULL first cell all give nullopt, so callers can compare with
    // std::nullopt, as expectTree does for the root's key.
    if (all.empty() || all[0].empty() || all[0][0] == "<null>")
        return std::nullopt;
    return all[0][0];
}

std::optional<std::string> ReadOnlyDatabase::blob(const std::string& name) const {
    sqlite3_stmt* statement = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_.get(), "SELECT data FROM blobs WHERE name = ?", -1,
                                   &statement, nullptr) != SQLITE_OK)
        return std::nullopt;
    // SQLITE_TRANSIENT makes SQLite copy the name before the call returns, and binding keeps
    // quotes in the name from altering the query.
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // An empty blob comes back as a null pointer with zero bytes, which gives an empty string;
        // nullopt is kept for a missing row or a failed prepare.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
        out = std::string(bytes ? bytes : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return out;
}

void expectSchema(const ReadOnlyDatabase& db) {
    using Columns = std::vector<std::vector<std::string>>;
    const std::map<std::string, Columns> expected = {
        {"content_items",
         {{"id", "INTEGER"},
          {"parent_fk", "INTEGER"},
          {"detail_fk", "INTEGER"},
          {"component_name", "TEXT"},
          {"app_unique_key", "TEXT"},
          {"title", "TEXT"},
          {"subtitle", "TEXT"},
          {"icon_url", "TEXT"},
          {"display_order", "INTEGER"},
          {"extra_data", "TEXT"},
          {"tags", "TEXT"},
          {"digest", "TEXT"},
          {"keywords", "TEXT"},
          {"pub_date", "INTEGER"},
          {"sort_method", "INTEGER"}}},
        {"content_item_details",
         {{"id", "INTEGER"},
          {"excerpt", "TEXT"},
          {"html_fragment", "TEXT"},
          {"source", "TEXT"},
          {"source_url", "TEXT"},
          {"image_url", "TEXT"},
          {"image_caption", "TEXT"},
          {"duration", "INTEGER"}}},
        {"schema_version", {{"version", "INTEGER"}}},
        {"blobs", {{"name", "VARCHAR(100)"}, {"data", "BLOB"}}},
    };
    for (const auto& [table, columns] : expected) {
        Columns actual;
        for (const auto& row : db.rows("SELECT name, type FROM pragma_table_info('" + table + "')"))
            actual.push_back(row);
        EXPECT_EQ(actual, columns) << "columns of " << table;
    }
    // pk is the column's position in the primary key, so "1" means id is its first column.
    EXPECT_EQ(db.scalar("SELECT pk FROM pragma_table_info('content_items') WHERE name = 'id'"),
              "1");
    // schema_version must hold exactly one row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM schema_version"), "1");
}

void expectTree(const ReadOnlyDatabase& db) {
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM content_items WHERE parent_fk IS NULL"), "1");
    // The left join leaves p.id NULL where parent_fk names no row, so each row returned is one
    // orphaned item.
    for (const auto& row : db.rows("SELECT c.id, c.parent_fk FROM content_items c LEFT JOIN "
                                   "content_items p ON c.parent_fk = p.id "
                                   "WHERE c.parent_fk IS NOT NULL AND p.id IS NULL"))
        ADD_FAILURE() << "item " << row[0] << " names a missing parent " << row[1];
    // Only list and generic_group items below the root count as sections; a NULL or empty key
    // fails.
    for (const auto& row : db.rows("SELECT id, title FROM content_items WHERE component_name IN "
                                   "('list', 'generic_group') AND parent_fk IS NOT NULL AND "
                                   "(app_unique_key IS NULL OR app_unique_key = '')"))
        ADD_FAILURE() << "section " << row[0] << " (" << row[1] << ") has no app unique key";
    // Grouping by key and keeping counts above one yields each shared key once, with how many rows
    // use it.
    for (const auto& row :
         db.rows("SELECT app_unique_key, COUNT(*) FROM content_items WHERE "
                 "app_unique_key IS NOT NULL GROUP BY app_unique_key HAVING COUNT(*) > 1"))
        ADD_FAILURE() << "app unique key " << row[0] << " is used " << row[1] << " times";
    // The root has no key: the story viewer names its ad area after the
    // highest keyed ancestor, which must be a category, not the root.
    EXPECT_EQ(db.scalar("SELECT app_unique_key FROM content_items WHERE parent_fk IS NULL"),
              std::nullopt);
}

void expectDetailsShareIds(const ReadOnlyDatabase& db) {
    for (const auto& row : db.rows("SELECT id, detail_fk FROM content_items WHERE detail_fk IS NOT "
                                   "NULL AND detail_fk != id"))
        ADD_FAILURE() << "item " << row[0] << " has the detail " << row[1];
    for (const auto& row :
         db.rows("SELECT c.id FROM content_items c LEFT JOIN content_item_details d "
                 "ON d.id = c.detail_fk WHERE c.detail_fk IS NOT NULL AND d.id IS NULL"))
        ADD_FAILURE() << "item " << row[0] << " has no detail row";
    for (const auto& row :
         db.rows("SELECT d.id FROM content_item_details d LEFT JOIN content_items c "
                 "ON c.id = d.id AND c.detail_fk = d.id WHERE c.id IS NULL"))
        ADD_FAILURE() << "detail " << row[0] << " belongs to no item of its id";
}

void expectTagScheme(const ReadOnlyDatabase& db) {
    // id -> (parent, key) to walk up to the category.
    std::map<std::string, std::pair<std::string, std::string>> items;
    // The root's parent is stored as "<null>", which is no key of the map, so the walk below stops
    // there.
    for (const auto& row : db.rows("SELECT id, parent_fk, app_unique_key FROM content_items"))
        items[row[0]] = {row[1], row[2]};
    // Walks up from the given id to the first item keyed topics or shows, taking at most ten
    // steps; reaching "<null>", an unknown id or the step limit gives "". Example: parent 200
    // keyed politics under 100 keyed topics returns "topics" on the second step.
    auto categoryOf = [&](std::string id) -> std::string {
        for (int depth = 0; depth < 10 && items.count(id); ++depth) {
            const auto& [parent, key] = items[id];
            if (key == "topics" || key == "shows")
                return key;
            id = parent;
        }
        return "";
    };

    // For "|topics|politics|articles|" the groups are m[1] = "topics", m[2] = "politics" and m[3]
    // = "articles"; extra or missing bars, capitals or other kinds fail to match.
    static const std::regex scheme(
        R"(^\|(topics|shows)\|([a-z0-9_]+)\|(articles|videos|twitter)\|$)");
    for (const auto& row :
         db.rows("SELECT c.id, c.tags, p.app_unique_key, c.parent_fk FROM content_items c "
                 "JOIN content_items p ON c.parent_fk = p.id WHERE c.tags IS NOT NULL")) {
        std::smatch m;
        if (!std::regex_match(row[1], m, scheme)) {
            ADD_FAILURE() << "item " << row[0] << " has the tags " << row[1];
            continue;
        }
        EXPECT_EQ(m[2].str(), row[2])
            << "item " << row[0] << ": the feed tag is not its parent's key";
        EXPECT_EQ(m[1].str(), categoryOf(row[3])) << "item " << row[0] << ": wrong category tag";
    }
    // Every child of a non-root list is a feed leaf and must carry tags.
    for (const auto& row : db.rows("SELECT c.id FROM content_items c JOIN content_items p ON "
                                   "c.parent_fk = p.id WHERE p.component_name = 'list' AND "
                                   "p.parent_fk IS NOT NULL AND c.tags IS NULL"))
        ADD_FAILURE() << "feed item " << row[0] << " has no tags";
}

void expectKindData(const ReadOnlyDatabase& db) {
    // Three shapes of extra_data are accepted: "video" as a string, as an object whose "iphone" is
    // a string, or an "iphone" object with "high" and "low"; a single string serves as both
    // addresses.
    for (const auto& row :
         db.rows("SELECT id, extra_data FROM content_items WHERE tags LIKE '%|videos|%'")) {
        // With exceptions off, malformed JSON parses to a discarded value that is no object, so
        // the row fails below instead of aborting the test.
        const auto json = nlohmann::json::parse(row[1], nullptr, false);
        std::string high, low;
        if (json.is_object() && json.contains("video")) {
            const auto& video = json["video"];
            if (video.is_string()) {
                high = low = video.get<std::string>();
            } else if (video.is_object() && video.contains("iphone")) {
                const auto& phone = video["iphone"];
                if (phone.is_string()) {
                    high = low = phone.get<std::string>();
                } else if (phone.is_object()) {
                    high = phone.value("high", "");
                    low = phone.value("low", "");
                }
            }
        }
        // Both addresses must be present; any other shape leaves them empty and fails here.
        EXPECT_TRUE(high.starts_with("http://") && low.starts_with("http://"))
            << "video " << row[0] << " has no readable addresses: " << row[1];
    }
    for (const auto& row :
         db.rows("SELECT id, extra_data FROM content_items WHERE tags LIKE '%|twitter|%'")) {
        const auto json = nlohmann::json::parse(row[1], nullptr, false);
        // value falls back to "" for a missing key, so a tweet without a screen name or id fails.
        EXPECT_TRUE(json.is_object() && json.value("twitter_screen_name", "") != "" &&
                    json.value("twitter_id", "") != "" && json.contains("structured_text"))
            << "tweet " << row[0] << ": " << row[1];
    }
}

}  // namespace velmo::testing
