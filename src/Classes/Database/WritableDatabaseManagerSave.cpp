// Saving streamed content items into the content database.

#include <array>
#include <optional>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentSearchIndex.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Log.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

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

}  // namespace

bool WritableDatabaseManager::saveContentItems(
    const std::vector<std::shared_ptr<ContentItem>>& items) {
    // The rows are made before the queue is entered: reading a detail may
    // query the database.
    std::vector<ItemRows> rows;
    rows.reserve(items.size());
    for (const auto& item : items) {
        if (!item)
            continue;
        std::optional<std::string> tags;
        if (item->tags())
            tags = QXCollectionUtility::convertArrayToPipedString(*item->tags());
        rows.push_back(ItemRows{item, item->detail(), std::move(tags)});
    }

    bool failed = false;
    const bool committed =
        queue().inTransaction(SQLTransactionKind::Deferred, [&](SQLConnection& db, bool& rollback) {
            for (const auto& row : rows) {
                if (row.detail && !db.executeUpdate(kInsertDetail, detailRow(row))) {
                    logInsertFailure(db);
                    failed = true;
                }
                if (!db.executeUpdate(kInsertItem, itemRow(row))) {
                    logInsertFailure(db);
                    failed = true;
                }
                if (failed) {
                    rollback = true;
                    return;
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
                failed = true;
                rollback = true;
            }
        });
    return committed && !failed;
}

}  // namespace velmo
