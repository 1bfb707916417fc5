// Saving streamed content items into the content database.

#include <optional>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/Log.h"
#include "qxkernel/Database/QXSQLUtility.h"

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

struct ItemRows {
    Dictionary item;
    std::optional<Dictionary> detail;  // none: the item has no detail
};

// The rows of one item, from its verbose dictionary form. Columns the form
// does not carry (keywords, sort_method, a parent of 0) are saved as NULL.
ItemRows rowsFor(const ContentItem& item) {
    const Dictionary form = item.convertToDictionary(true);
    ItemRows rows;
    rows.item = QXSQLUtility::paddedDictionaryForKeys(ContentItem::databaseFieldNames(), &form)
                    .value_or(Dictionary{});
    if (item.detail()) {
        rows.detail =
            QXSQLUtility::paddedDictionaryForKeys(ContentItemDetail::databaseFieldNames(), &form);
        // An item and its detail share one id.
        const Value id = rows.item.get("id");
        rows.item.set("detail_fk", id);
        rows.detail->set("id", id);
    }
    return rows;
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
        if (item)
            rows.push_back(rowsFor(*item));
    }

    bool failed = false;
    const bool committed =
        queue().inTransaction(SQLTransactionKind::Deferred, [&](SQLConnection& db, bool& rollback) {
            for (const auto& row : rows) {
                if (row.detail && !db.executeUpdate(kInsertDetail, *row.detail)) {
                    logInsertFailure(db);
                    failed = true;
                }
                if (!db.executeUpdate(kInsertItem, row.item)) {
                    logInsertFailure(db);
                    failed = true;
                }
                if (failed) {
                    rollback = true;
                    return;
                }
            }
        });
    return committed && !failed;
}

}  // namespace velmo
