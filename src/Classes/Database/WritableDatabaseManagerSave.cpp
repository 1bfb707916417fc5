// Saving streamed content items into the content database.

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentSearchIndex.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Log.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// Both texts are sent as they are, runs of blanks included.
constexpr std::string_view kInsertDetail =
    "insert or replace into content_item_details( id, excerpt, html_fragment,     source, "
    "source_url, image_url, image_caption, duration)     values ( :id, :excerpt, :html_fragment, "
    ":source, :source_url, :image_url, :image_caption, :duration )";
constexpr std::string_view kInsertItem =
    "insert or replace into content_items( id, parent_fk, detail_fk, app_unique_key,         "
    "title, subtitle, icon_url, display_order, keywords, extra_data,         tags, digest, "
    "component_name, pub_date, sort_method )     values ( :id, :parent_fk, :detail_fk, "
    ":app_unique_key, :title, :subtitle, :icon_url, :display_order, :keywords, :extra_data, "
    ":tags, :digest, :component_name, :pub_date, :sort_method )";

// What one item writes, gathered before the writer queue is entered.
struct ItemRows {
    std::shared_ptr<ContentItem> item;
    std::shared_ptr<ContentItemDetail> detail;  // none: the item has no detail
    std::optional<std::string> tags;            // piped
};

// The item's row, as its verbose dictionary form gives it, bound by position
// in the order the statement names its parameters. Columns the form does not
// carry (keywords, sort_method, a parent of 0) are saved as NULL; an item and
// its detail share one id.
std::array<SQLParameter, 15> itemRow(const ItemRows& rows) {
    const ContentItem& item = *rows.item;
    return {SQLParameter(item.pk()),
            item.parentId() != 0 ? SQLParameter(item.parentId()) : SQLParameter(),
            rows.detail ? SQLParameter(item.pk()) : SQLParameter(),
            SQLParameter(item.appUniqueKey()),
            SQLParameter(item.title()),
            SQLParameter(item.subtitle()),
            SQLParameter(item.iconUrl()),
            SQLParameter(item.displayOrder()),
            SQLParameter(),
            SQLParameter(item.extraData()),
            SQLParameter(rows.tags),
            SQLParameter(item.digest()),
            SQLParameter(item.componentName()),
            SQLParameter(item.pubDate()),
            SQLParameter()};
}

std::array<SQLParameter, 8> detailRow(const ItemRows& rows) {
    const ContentItemDetail& detail = *rows.detail;
    return {SQLParameter(rows.item->pk()),       SQLParameter(detail.excerpt()),
            SQLParameter(detail.htmlFragment()), SQLParameter(detail.source()),
            SQLParameter(detail.sourceUrl()),    SQLParameter(detail.imageUrl()),
            SQLParameter(detail.imageCaption()), SQLParameter(detail.duration())};
}

void logInsertFailure(const SQLConnection& db) {
    platform::log("Insert failed: " + db.lastErrorMessage());
}

ItemRows rowsFor(const std::shared_ptr<ContentItem>& item) {
    std::optional<std::string> tags;
    if (item->tags())
        tags = QXCollectionUtility::convertArrayToPipedString(*item->tags());
    return ItemRows{item, item->detail(), std::move(tags)};
}

// Writes the rows, then notes them for the search index; false (logged,
// and the caller rolls back) at the first failure.
bool writeRows(SQLConnection& db, const std::vector<ItemRows>& rows) {
    for (const auto& row : rows) {
        if ((row.detail && !db.executeUpdate(kInsertDetail, detailRow(row))) ||
            !db.executeUpdate(kInsertItem, itemRow(row))) {
            logInsertFailure(db);
            return false;
        }
    }
    // The search index checks these rows by their texts until it is
    // built again.
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows)
        ids.push_back(row.item->pk());
    if (!content_search::notePending(db, ids)) {
        logInsertFailure(db);
        return false;
    }
    return true;
}

bool isGroupComponent(const std::optional<std::string>& component) {
    return component == "list" || component == "generic_group";
}

// Why the streamed item may not be written over what the database holds
// now; none when it may. Read inside the writing transaction, so the answer
// holds for the write.
std::optional<std::string> conflictWithStoredRows(SQLConnection& db, const ContentItem& item) {
    const Value id(item.pk());
    auto stored = db.executeQuery(
        "SELECT parent_fk, component_name, EXISTS (SELECT 1 FROM content_items AS child WHERE "
        "child.parent_fk = content_items.id) AS has_children FROM content_items WHERE id = ?",
        {id});
    if (!stored)
        return "its row could not be read: " + db.lastErrorMessage();
    if (stored->next()) {
        if (stored->columnIsNull("parent_fk"))
            return std::string("it is the root item");
        if (stored->longForColumn("has_children") != 0 ||
            isGroupComponent(stored->stringForColumn("component_name")))
            return std::string("it is a section");
        if (stored->longForColumn("parent_fk") != item.parentId())
            return velmo::format("it is a row of parent %d", stored->longForColumn("parent_fk"));
    } else if (stored->failed()) {
        return "its row could not be read: " + db.lastErrorMessage();
    }
    stored.reset();
    // Details share their item's id; another item's detail is not ours to replace.
    auto owner = db.executeQuery(
        "SELECT id FROM content_items WHERE detail_fk = ? AND id != ? LIMIT 1", {id, id});
    if (!owner)
        return "its detail could not be read: " + db.lastErrorMessage();
    if (owner->next())
        return velmo::format("it is the detail of item %d", owner->longForColumn("id"));
    return std::nullopt;
}

void logDropped(const ContentItem& item, std::string_view reason) {
    platform::log(velmo::format("Streamed item %d of parent %d dropped: %@", item.pk(),
                                item.parentId(), reason));
}

}  // namespace

bool WritableDatabaseManager::saveContentItems(
    const std::vector<std::shared_ptr<ContentItem>>& items) {
    // The rows are made before the queue is entered: reading a detail may
    // query the database.
    std::vector<ItemRows> rows;
    rows.reserve(items.size());
    for (const auto& item : items) {
        if (item)
            rows.push_back(rowsFor(item));
    }

    bool failed = false;
    const bool committed =
        queue().inTransaction(SQLTransactionKind::Deferred, [&](SQLConnection& db, bool& rollback) {
            if (!writeRows(db, rows)) {
                failed = true;
                rollback = true;
            }
        });
    return committed && !failed;
}

WritableDatabaseManager::StreamedSave WritableDatabaseManager::saveStreamedContentItems(
    const std::vector<std::shared_ptr<ContentItem>>& items,
    const std::vector<std::int64_t>& parents) {
    StreamedSave answer;
    std::vector<ItemRows> candidates;
    for (const auto& item : items) {
        if (!item)
            continue;
        if (item->pk() <= 0) {
            logDropped(*item, "its id is not positive");
        } else if (std::find(parents.begin(), parents.end(), item->parentId()) == parents.end()) {
            logDropped(*item, "its parent was not asked for");
        } else {
            candidates.push_back(rowsFor(item));
        }
    }
    if (candidates.empty()) {
        answer.committed = true;
        return answer;
    }

    bool failed = false;
    const bool committed = queue().inTransaction(
        SQLTransactionKind::Immediate, [&](SQLConnection& db, bool& rollback) {
            std::vector<ItemRows> rows;
            for (auto& candidate : candidates) {
                if (auto conflict = conflictWithStoredRows(db, *candidate.item)) {
                    logDropped(*candidate.item, *conflict);
                    continue;
                }
                answer.kept.push_back(candidate.item);
                rows.push_back(std::move(candidate));
            }
            if (!writeRows(db, rows)) {
                failed = true;
                rollback = true;
            }
        });
    answer.committed = committed && !failed;
    return answer;
}

}  // namespace velmo
