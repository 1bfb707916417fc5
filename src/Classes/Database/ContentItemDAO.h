#pragma once

// All reads of content items: a small query object bound to one database
// manager, which it does not keep alive (once the manager is gone every
// query answers none or an empty list). Statements run on the calling
// thread through the manager's own connection; outside values are always
// bound, never pasted into a statement.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Classes/Database/ContentItemFilter.h"
#include "platform/Value.h"

namespace velmo {

class ContentItem;
class ContentItemDetail;
class QXDatabaseManager;
class SQLResultSet;

using ContentItemList = std::vector<std::shared_ptr<ContentItem>>;

// A statement with its positional arguments.
struct ContentItemStatement {
    std::string sql;
    std::vector<Value> arguments;
};

class ContentItemDAO {
  public:
    ContentItemDAO() = default;
    explicit ContentItemDAO(const std::shared_ptr<QXDatabaseManager>& database)
        : database_(database) {}

    std::shared_ptr<QXDatabaseManager> database() const { return database_.lock(); }

    // ---- Single items ----
    // The root (the item without parent).
    std::shared_ptr<ContentItem> contentItemWithNoParents() const;
    // The id may be a number or a string.
    std::shared_ptr<ContentItem> contentItemForId(const Value& id) const;
    std::shared_ptr<ContentItem> contentItemForDigest(std::string_view digest) const;
    std::shared_ptr<ContentItem> contentItemForAppUniqueKey(std::string_view key) const;
    std::shared_ptr<ContentItemDetail> contentItemDetailForId(const Value& id) const;
    // The first row whose column holds the value. The column must be one of
    // the table's (any case); any other name answers none.
    std::shared_ptr<ContentItem> contentItemForKey(std::string_view column,
                                                   const Value& value) const;
    std::shared_ptr<ContentItemDetail> contentItemDetailForKey(std::string_view column,
                                                               const Value& value) const;
    // The story address ("source_url") in the detail of each of these items
    // of this database whose detail is not read yet, many ids a query and
    // nothing else of the detail: a list rule that looks at every row's
    // address then asks a few small questions instead of reading every
    // detail whole. Items whose detail row is missing are left out.
    std::unordered_map<const ContentItem*, std::optional<std::string>> sourceUrlsOfUnreadDetails(
        const ContentItemList& items) const;

    // ---- Lists ----
    // The item's children in its own order; a limit above 0 reads a window
    // (from the offset when it is 0 or more). None when there are no rows.
    std::optional<ContentItemList> childrenOfContentItem(const std::shared_ptr<ContentItem>& item,
                                                         std::int64_t offset,
                                                         std::int64_t limit) const;
    // Children with an id below the bound, newest id first, at most limit.
    std::optional<ContentItemList> childrenOfContentItemLessThanPk(
        const std::shared_ptr<ContentItem>& item, std::int64_t lessThan, std::int64_t limit) const;
    // The filter query; an empty list when nothing matches or it fails.
    ContentItemList contentItemsWithParams(const ContentItemFilter& params) const;

    // The statement contentItemsWithParams runs (ContentItemFilterQuery.cpp);
    // with the search index, a search also narrows its rows by the index
    // (ContentSearchIndex.h), giving the same rows.
    static ContentItemStatement filterStatementForParams(const ContentItemFilter& params,
                                                         bool withSearchIndex = false);
    // " id desc" (0), " pub_date desc" (2), " display_order asc" (others).
    static std::string sqlOrderForSortMethod(std::int64_t sortMethod);

    // ---- Rows to objects (each closes the cursor) ----
    std::shared_ptr<ContentItem> extractSingleContentItem(
        std::unique_ptr<SQLResultSet> results) const;
    std::shared_ptr<ContentItemDetail> extractSingleContentItemDetail(
        std::unique_ptr<SQLResultSet> results) const;
    // One item per row, each with the given parent; none instead of an empty list.
    std::optional<ContentItemList> extractMultipleContentItems(
        std::unique_ptr<SQLResultSet> results, const std::shared_ptr<ContentItem>& parent) const;

  private:
    ContentItemList itemsFromRows(SQLResultSet& results,
                                  const std::shared_ptr<QXDatabaseManager>& database,
                                  const std::shared_ptr<ContentItem>& parent) const;

    std::weak_ptr<QXDatabaseManager> database_;
};

}  // namespace velmo
