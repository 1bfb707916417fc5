/*
 * Reads a parent's children from a content database and mixes in made-up newer items for the
 * streaming service. itemsFor opens the database read-only on each call. Under mutex_ it resets
 * the made items when the path changes and fixes nextId_ above the database's highest id. Then,
 * for each query, it lists the made items in range before the database rows and cuts the result to
 * the limit. freshFor makes the newer items lazily by copying the parent's newest child and keeps
 * them in made_, so later calls see the same ids; forget drops them along with the id counter.
 */
#include "StreamingContent.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "SqliteJson.h"

namespace velmo::backend {
namespace {

// ?1 is the parent, ?2 an exclusive lower id, ?3 an inclusive upper id where 0 means none, and ?4
// the row limit. The left join keeps items that have no detail; their d columns then read NULL.
constexpr const char* kChildren =
    "select i.id, i.parent_fk, i.component_name, i.app_unique_key, i.title, i.subtitle, "
    "i.icon_url, i.display_order, i.extra_data, i.tags, i.digest, i.keywords, i.pub_date, "
    "i.sort_method, d.id, d.excerpt, d.html_fragment, d.source, d.source_url, d.image_url, "
    "d.image_caption, d.duration from content_items i left join content_item_details d on "
    "d.id = i.detail_fk where i.parent_fk = ?1 and i.id > ?2 and (?3 = 0 or i.id <= ?3) "
    "order by i.id desc limit ?4";

struct Statement {
    sqlite3_stmt* statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

struct Database {
    sqlite3* db = nullptr;
    // sqlite3_open_v2 can hand back a handle even when it fails, so closing in the destructor
    // covers a failed open too. Finalizing or closing a null pointer does nothing in SQLite.
    ~Database() { sqlite3_close(db); }
};

// One row in the dictionary form: the item's fields and, when it has a
// detail, the detail's. The parent goes as "parent_id", which the reader
// takes, and "parent_fk", as the form pages see carries it.
nlohmann::json itemOf(sqlite3_stmt* row) {
    nlohmann::json item = nlohmann::json::object();
    item["id"] = sqlite3_column_int64(row, 0);
    putInteger(item, "parent_id", row, 1);
    putInteger(item, "parent_fk", row, 1);
    putText(item, "component_name", row, 2);
    putText(item, "app_unique_key", row, 3);
    putText(item, "title", row, 4);
    putText(item, "subtitle", row, 5);
    putText(item, "icon_url", row, 6);
    // display_order, pub_date and duration are always set, and a NULL column reads as 0 here,
    // unlike the putInteger members.
    item["display_order"] = sqlite3_column_int64(row, 7);
    putText(item, "extra_data", row, 8);
    putText(item, "tags", row, 9);
    putText(item, "digest", row, 10);
    putText(item, "keywords", row, 11);
    item["pub_date"] = sqlite3_column_int64(row, 12);
    putInteger(item, "sort_method", row, 13);
    // d.id is NULL only when the left join found no detail, so the detail members appear only on
    // items that have one.
    if (sqlite3_column_type(row, 14) != SQLITE_NULL) {
        putText(item, "excerpt", row, 15);
        putText(item, "html_fragment", row, 16);
        putText(item, "source", row, 17);
        putText(item, "source_url", row, 18);
        putText(item, "image_url", row, 19);
        putText(item, "image_caption", row, 20);
        item["duration"] = sqlite3_column_int64(row, 21);
        // A detail always answers "excerpt" or "html_fragment", so the
        // reader makes one.
        if (!item.contains("excerpt") && !item.contains("html_fragment"))
            item["excerpt"] = "";
    }
    return item;
}

std::vector<nlohmann::json> children(sqlite3* db, const StreamQuery& query, int limit) {
    std::vector<nlohmann::json> items;
    Statement statement;
    if (sqlite3_prepare_v2(db, kChildren, -1, &statement.statement, nullptr) != SQLITE_OK)
        return items;
    sqlite3_bind_int64(statement.statement, 1, query.parent);
    sqlite3_bind_int64(statement.statement, 2, query.sinceId);
    sqlite3_bind_int64(statement.statement, 3, query.maxId);
    sqlite3_bind_int64(statement.statement, 4, limit);
    while (sqlite3_step(statement.statement) == SQLITE_ROW)
        items.push_back(itemOf(statement.statement));
    return items;
}

std::int64_t maxId(sqlite3* db) {
    Statement statement;
    if (sqlite3_prepare_v2(db, "select max(id) from content_items", -1, &statement.statement,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(statement.statement) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(statement.statement, 0);
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const std::vector<StreamingContent::Made>& StreamingContent::freshFor(void* handle,
                                                                      std::int64_t parent,
                                                                      int count) {
    auto* db = static_cast<sqlite3*>(handle);
    auto& list = made_[parent];
    if (static_cast<int>(list.size()) >= count)
        return list;
    // Asks for one row with no bounds, which the descending order makes the parent's highest-id
    // child. A parent with no children gets no newer items, and the list stays short of count.
    auto newest = children(db, StreamQuery{parent, 0, 0}, 1);
    if (newest.empty())
        return list;
    while (static_cast<int>(list.size()) < count) {
        const std::int64_t id = nextId_++;
        // Numbers count from 1 per parent, so the third made item of a parent is titled "Update 3:
        // <title>".
        const auto number = list.size() + 1;
        nlohmann::json item = newest.front();
        item["id"] = id;
        item["digest"] = "stream-" + std::to_string(id);
        item["title"] = "Update " + std::to_string(number) + ": " + item.value("title", "");
        item["pub_date"] = nowSeconds();
        // Only items with a detail have either member, since itemOf adds an empty excerpt to them.
        // The source address is therefore set just for those items.
        if (item.contains("excerpt") || item.contains("html_fragment"))
            item["source_url"] =
                "http://127.0.0.1:8780/news/stream/" + std::to_string(id) + "-update";
        list.push_back({id, std::move(item)});
    }
    return list;
}

std::optional<nlohmann::json> StreamingContent::itemsFor(const std::string& databasePath,
                                                         const std::vector<StreamQuery>& queries,
                                                         int fresh, int limit) {
    Database database;
    if (sqlite3_open_v2(databasePath.c_str(), &database.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return std::nullopt;

    std::lock_guard lock(mutex_);
    if (madeFrom_ != databasePath) {
        // Another database: the newer items start over above its ids.
        madeFrom_ = databasePath;
        made_.clear();
        nextId_ = 0;
    }
    // nextId_ is 0 after forget or a change of database. With a highest id of 5000, the first made
    // item gets 5001; an empty table's max reads as 0, giving 1.
    if (nextId_ == 0)
        nextId_ = maxId(database.db) + 1;

    nlohmann::json items = nlohmann::json::array();
    for (const auto& query : queries) {
        std::vector<nlohmann::json> found;
        // Newer items first (newest of them first), then the database's.
        const auto& made = freshFor(database.db, query.parent, fresh);
        // made may hold more than fresh items from an earlier, larger count, and only the first
        // fresh are shown. With fresh 2 and five made, indexes 1 then 0 are visited, newest of
        // those first.
        const auto shown = std::min(made.size(), static_cast<std::size_t>(std::max(fresh, 0)));
        for (auto index = shown; index-- > 0;) {
            const Made& each = made[index];
            if (each.id > query.sinceId && (query.maxId == 0 || each.id <= query.maxId))
                found.push_back(each.item);
        }
        for (auto& item : children(database.db, query, limit))
            found.push_back(std::move(item));
        // Made items count toward limit. With limit 30 and three made items in range, only 27 of
        // the up to 30 database rows survive.
        if (static_cast<int>(found.size()) > limit)
            found.resize(static_cast<std::size_t>(limit));
        for (auto& item : found)
            items.push_back(std::move(item));
    }
    return items;
}

}  // namespace velmo::backend

namespace velmo::backend {

void StreamingContent::forget() {
    std::lock_guard lock(mutex_);
    made_.clear();
    // Clearing madeFrom_ and nextId_ makes the next itemsFor recompute the start id from whichever
    // database it opens.
    madeFrom_.clear();
    nextId_ = 0;
}

}  // namespace velmo::backend
