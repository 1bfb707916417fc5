/*
 * Reads content items and their details from one database manager. Each query first locks the weak
 * manager and answers none when it is gone, then runs a statement. It hands the cursor to an
 * extract helper, which builds objects from the rows and closes the cursor. List reads attach the
 * given parent to every item. Key lookups paste a column name into the statement only after it
 * matches the table's known field names. Detail addresses are fetched in batches of bound ids.
 */
#include "Classes/Database/ContentItemDAO.h"

#include <algorithm>
#include <unordered_map>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDetail.h"
#include "Classes/Database/ContentItemRow.h"
#include "Classes/Database/ContentItemValues.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

using content_values::knownColumn;

// Only 0 and 2 have their own order; 1, negative values and any other number fall to display
// order, so an unknown sort method still gives a valid clause.
std::string ContentItemDAO::sqlOrderForSortMethod(std::int64_t sortMethod) {
    switch (sortMethod) {
        case 0:
            return " id desc";
        case 2:
            return " pub_date desc";
        default:
            return " display_order asc";
    }
}

// ---- Single items ----

std::shared_ptr<ContentItem> ContentItemDAO::contentItemWithNoParents() const {
    // The manager is held weakly, so every query locks it first and answers none once it has been
    // destroyed.
    auto db = database();
    if (!db)
        return nullptr;
    // With several parentless rows, "limit 1" returns whichever row SQLite yields first, since the
    // statement has no ORDER BY.
    return extractSingleContentItem(
        db->executeQuery("SELECT * FROM content_items WHERE parent_fk IS NULL limit 1"));
}

std::shared_ptr<ContentItem> ContentItemDAO::contentItemForId(const Value& id) const {
    auto db = database();
    if (!db)
        return nullptr;
    // The id is bound as given, so a number and a numeric string both reach SQLite unchanged and
    // its column affinity decides the match.
    return extractSingleContentItem(
        db->executeQuery("SELECT * from content_items where id = ? limit 1", {id}));
}

std::shared_ptr<ContentItem> ContentItemDAO::contentItemForDigest(std::string_view digest) const {
    auto db = database();
    if (!db)
        return nullptr;
    return extractSingleContentItem(
        db->executeQuery("SELECT * from content_items where digest = ? limit 1", {Value(digest)}));
}

std::shared_ptr<ContentItem> ContentItemDAO::contentItemForAppUniqueKey(
    std::string_view key) const {
    auto db = database();
    if (!db)
        return nullptr;
    return extractSingleContentItem(db->executeQuery(
        "SELECT * from content_items where app_unique_key = ? limit 1", {Value(key)}));
}

std::shared_ptr<ContentItemDetail> ContentItemDAO::contentItemDetailForId(const Value& id) const {
    auto db = database();
    if (!db)
        return nullptr;
    return extractSingleContentItemDetail(
        db->executeQuery("SELECT * from content_item_details where id = ? limit 1", {id}));
}

std::unordered_map<const ContentItem*, std::optional<std::string>>
ContentItemDAO::sourceUrlsOfUnreadDetails(const ContentItemList& items) const {
    std::unordered_map<const ContentItem*, std::optional<std::string>> out;
    auto db = database();
    if (!db)
        return out;
    // Keyed by detail id so shared details are asked for once: two items with detail 7 put one 7
    // in ids and both items in waiting[7].
    std::unordered_map<std::int64_t, std::vector<const ContentItem*>> waiting;
    std::vector<std::int64_t> ids;
    for (const auto& item : items) {
        // Null items and items of another database get no entry in the result.
        if (!item || item->database() != db)
            continue;
        // Items for which unloadedDetailId yields nothing are skipped and get no entry.
        if (auto id = item->unloadedDetailId()) {
            auto& holders = waiting[*id];
            if (holders.empty())
                ids.push_back(*id);
            holders.push_back(item.get());
        }
    }
    // Well below SQLite's limit of bound values a statement.
    constexpr std::size_t kIdsPerQuery = 500;
    // Example: 1200 distinct ids run three statements, of 500, 500 and 200 bound ids.
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerQuery) {
        const std::size_t count = std::min(kIdsPerQuery, ids.size() - from);
        // The placeholder list gets one "?" per id of this batch: a count of 3 gives "IN (?,?,?)".
        std::string sql = "SELECT id, source_url from content_item_details where id IN (?";
        for (std::size_t i = 1; i < count; ++i)
            sql += ",?";
        sql += ")";
        std::vector<Value> arguments;
        arguments.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            arguments.emplace_back(ids[from + i]);
        auto results = db->executeQuery(sql, arguments);
        // A failed batch ends the call with only what earlier batches found.
        if (!results)
            return out;
        while (results->next()) {
            // Rows are matched back to items by id; a row for an id not asked for is ignored.
            auto found = waiting.find(results->longForColumn(0));
            if (found == waiting.end())
                continue;
            // As a detail reads it: none for NULL.
            std::optional<std::string> url = results->stringForColumn(1);
            // Each item sharing the detail gets the same address; ids with no row never reach this
            // loop, so their items stay absent from the result.
            for (const ContentItem* item : found->second)
                out[item] = url;
        }
        results->close();
    }
    return out;
}

std::shared_ptr<ContentItem> ContentItemDAO::contentItemForKey(std::string_view column,
                                                               const Value& value) const {
    // Only the name knownColumn returns is formatted into the statement, so an unlisted column
    // never reaches SQL and the call answers none.
    auto name = knownColumn(column, ContentItem::databaseFieldNames());
    auto db = database();
    if (!name || !db)
        return nullptr;
    return extractSingleContentItem(db->executeQuery(
        velmo::format("SELECT * from content_items where %@ = ?", *name), {value}));
}

std::shared_ptr<ContentItemDetail> ContentItemDAO::contentItemDetailForKey(
    std::string_view column, const Value& value) const {
    auto name = knownColumn(column, ContentItemDetail::databaseFieldNames());
    auto db = database();
    if (!name || !db)
        return nullptr;
    return extractSingleContentItemDetail(db->executeQuery(
        velmo::format("SELECT * from content_item_details where %@ = ?", *name), {value}));
}

// ---- Lists ----

std::optional<ContentItemList> ContentItemDAO::childrenOfContentItem(
    const std::shared_ptr<ContentItem>& item, std::int64_t offset, std::int64_t limit) const {
    auto db = database();
    if (!item || !db)
        return std::nullopt;
    // The pasted values are the item's integer pk and a fixed clause from sqlOrderForSortMethod,
    // so nothing outside is pasted here.
    std::string sql = velmo::format("SELECT * from content_items where parent_fk = %d ORDER BY %@",
                                    item->pk(), sqlOrderForSortMethod(item->sortMethod()));
    // Example: limit 20 with offset 40 appends " LIMIT 40,20"; offset -1 appends " LIMIT 20"; a
    // limit of 0 or less reads all children.
    if (limit > 0) {
        sql += offset < 0 ? velmo::format(" LIMIT %d", limit)
                          : velmo::format(" LIMIT %d,%d", offset, limit);
    }
    return extractMultipleContentItems(db->executeQuery(sql), item);
}

std::optional<ContentItemList> ContentItemDAO::childrenOfContentItemLessThanPk(
    const std::shared_ptr<ContentItem>& item, std::int64_t lessThan, std::int64_t limit) const {
    auto db = database();
    if (!item || !db)
        return std::nullopt;
    // Only integers of our own are pasted.
    std::string sql = velmo::format(
        "SELECT * from content_items where parent_fk = %d and id < %d ORDER BY id DESC LIMIT %d",
        item->pk(), lessThan, limit);
    return extractMultipleContentItems(db->executeQuery(sql), item);
}

// ---- Rows to objects ----

std::shared_ptr<ContentItem> ContentItemDAO::extractSingleContentItem(
    std::unique_ptr<SQLResultSet> results) const {
    // A failed query reaches here as a null cursor and answers none.
    if (!results)
        return nullptr;
    std::shared_ptr<ContentItem> item;
    // Only the first row is read; the cursor is closed whether or not a row was found.
    if (results->next())
        item = ContentItem::contentItemWithResultSet(*results, database());
    results->close();
    return item;
}

std::shared_ptr<ContentItemDetail> ContentItemDAO::extractSingleContentItemDetail(
    std::unique_ptr<SQLResultSet> results) const {
    if (!results)
        return nullptr;
    std::shared_ptr<ContentItemDetail> detail;
    if (results->next())
        detail = ContentItemDetail::contentItemDetailWithResultSet(*results, database());
    results->close();
    return detail;
}

std::optional<ContentItemList> ContentItemDAO::extractMultipleContentItems(
    std::unique_ptr<SQLResultSet> results, const std::shared_ptr<ContentItem>& parent) const {
    if (!results)
        return std::nullopt;
    // The cursor is closed before the empty check, and zero rows answer none, the same as a failed
    // query.
    ContentItemList items = itemsFromRows(*results, database(), parent);
    results->close();
    if (items.empty())
        return std::nullopt;
    return items;
}

ContentItemList ContentItemDAO::itemsFromRows(SQLResultSet& results,
                                              const std::shared_ptr<QXDatabaseManager>& db,
                                              const std::shared_ptr<ContentItem>& parent) const {
    ContentItemList items;
    std::shared_ptr<const ContentItemColumns> columns;
    while (results.next()) {
        // The column layout is built from the first row only and shared by every later item; with
        // no rows it is never built.
        if (!columns)
            columns = std::make_shared<const ContentItemColumns>(results);
        auto item = ContentItem::contentItemWithResultSet(results, columns, db);
        // The parent is set only when one is given, so items read without a parent keep none.
        if (parent)
            item->setParent(parent);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace velmo
