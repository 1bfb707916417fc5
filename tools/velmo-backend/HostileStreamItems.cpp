/*
 * Builds the hostile item list for a parent. It opens the content database read-only and runs
 * one-row queries whose first column names rows that are not the parent's streamed stories. It
 * adds an item for each id found, then two fixed ids, 0 and -1. A database that will not open, or
 * a query that fails or finds nothing, just leaves out those items.
 */
#include "HostileStreamItems.h"

#include <sqlite3.h>

#include <optional>

namespace velmo::backend {
namespace {

std::optional<std::int64_t> firstId(sqlite3* db, const char* sql, std::int64_t parent) {
    sqlite3_stmt* statement = nullptr;
    std::optional<std::int64_t> id;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        // The parent is bound only where the statement has a parameter, so the root query runs
        // unbound.
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_int64(statement, 1, parent);
        // A NULL first column counts as no row; for a root parent the section query finds a null
        // parent_fk and adds nothing.
        if (sqlite3_step(statement) == SQLITE_ROW &&
            sqlite3_column_type(statement, 0) != SQLITE_NULL)
            id = sqlite3_column_int64(statement, 0);
    }
    // sqlite3_finalize accepts a null statement, so this also runs when prepare failed.
    sqlite3_finalize(statement);
    return id;
}

}  // namespace

nlohmann::json hijackingItems(const std::string& databasePath, std::int64_t parent) {
    nlohmann::json items = nlohmann::json::array();
    auto add = [&](std::int64_t id, const std::string& what) {
        items.push_back({{"id", id},
                         {"parent_id", parent},
                         {"title", "hijacked " + what},
                         {"digest", "hijacked-" + std::to_string(id)},
                         {"excerpt", "hijacked"}});
    };
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const std::pair<const char*, const char*> targets[] = {
            {"root", "select id from content_items where parent_fk is null limit 1"},
            {"feed", "select id from content_items where id = ?"},
            {"section", "select parent_fk from content_items where id = ?"},
            {"story of another feed",
             "select id from content_items as story where parent_fk != ?1 and parent_fk is not "
             "null and not exists (select 1 from content_items as child where child.parent_fk = "
             "story.id) limit 1"},
        };
        for (const auto& [what, sql] : targets) {
            if (auto id = firstId(db, sql, parent))
                add(*id, what);
        }
    }
    // Closed even when the open failed, since sqlite3_open_v2 can still hand back a handle that
    // must be released.
    sqlite3_close(db);
    add(0, "zero");
    add(-1, "negative");
    return items;
}

}  // namespace velmo::backend
