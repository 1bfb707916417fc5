/*
 * Sets up and drives the content store tests. SetUp pins the headless platform's locale to en_US
 * and its time zone to UTC. The content database is made on the first call to db() and released in
 * TearDown before the base fixture tears down. Row insertion, raw SQL and single-value queries all
 * go through db(), so each test uses one database instance. Unset optional fields are written as
 * NULL through orNull.
 */
#include "content/ContentFixture.h"

#include "qxkernel/Database/SQLConnection.h"

namespace velmo::testing {

namespace {

template <typename T>
Value orNull(const std::optional<T>& value) {
    // An engaged optional gives a Value of its content; an empty one gives a default Value, which
    // the insert binds as NULL.
    return value ? Value(*value) : Value();
}

}  // namespace

void ContentTest::SetUp() {
    HeadlessTest::SetUp();
    platform().device().localeIdentifier = "en_US";
    platform().device().timeZoneIdentifier = "UTC";
}

void ContentTest::TearDown() {
    // The database is released first, while the base fixture is still set up.
    db_.reset();
    HeadlessTest::TearDown();
}

const std::shared_ptr<WritableDatabaseManager>& ContentTest::db() {
    // If creation fails, the test is marked failed and db_ stays null, so the next call tries
    // again.
    if (!db_) {
        db_ = WritableDatabaseManager::initWithName("contentVelmo");
        EXPECT_TRUE(db_) << "the content database could not be made";
    }
    return db_;
}

void ContentTest::insert(const ItemRow& row) {
    Dictionary values{
        {"id", Value(row.id)},
        {"parent_fk", orNull(row.parent)},
        {"detail_fk", orNull(row.detail)},
        {"title", orNull(row.title)},
        {"tags", orNull(row.tags)},
        {"digest", orNull(row.digest)},
        {"pub_date", orNull(row.pubDate)},
        {"display_order", orNull(row.displayOrder)},
        {"sort_method", orNull(row.sortMethod)},
        {"subtitle", orNull(row.subtitle)},
        {"component_name", orNull(row.componentName)},
        {"app_unique_key", orNull(row.appUniqueKey)},
        {"extra_data", orNull(row.extraData)},
        {"keywords", orNull(row.keywords)},
    };
    // Named parameters carry every field, so quotes in test text need no escaping. The ASSERT
    // returns only from this helper; the calling test goes on after a failed insert.
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_items (id, parent_fk, detail_fk, title, tags, digest, pub_date, "
        "display_order, sort_method, subtitle, component_name, app_unique_key, extra_data, "
        "keywords) values (:id, :parent_fk, :detail_fk, :title, :tags, :digest, :pub_date, "
        ":display_order, :sort_method, :subtitle, :component_name, :app_unique_key, "
        ":extra_data, :keywords)",
        values))
        << "item " << row.id;
}

void ContentTest::insert(const DetailRow& row) {
    Dictionary values{
        {"id", Value(row.id)},
        {"excerpt", orNull(row.excerpt)},
        {"html_fragment", orNull(row.html)},
        {"source_url", orNull(row.sourceUrl)},
        {"image_caption", orNull(row.imageCaption)},
        {"duration", Value(row.duration)},
    };
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_item_details (id, excerpt, html_fragment, source_url, "
        "image_caption, duration) values (:id, :excerpt, :html_fragment, :source_url, "
        ":image_caption, :duration)",
        values))
        << "detail " << row.id;
}

void ContentTest::exec(const std::string& sql) {
    // The ASSERT ends only this helper on failure; the test itself continues.
    ASSERT_TRUE(db()->executeUpdate(sql)) << sql;
}

std::optional<std::string> ContentTest::firstValue(const std::string& sql) {
    auto rows = db()->executeQuery(sql);
    // Gives none both when the query fails and when it returns no rows.
    if (!rows || !rows->next())
        return std::nullopt;
    return rows->stringForColumn(0);
}

// The primary keys in list order, so expected orderings can be compared directly.
std::vector<std::int64_t> ContentTest::ids(const ContentItemList& items) {
    std::vector<std::int64_t> out;
    for (const auto& item : items)
        out.push_back(item->pk());
    return out;
}

std::vector<std::int64_t> ContentTest::ids(const std::optional<ContentItemList>& items) {
    // None becomes an empty list, so "no result" and "empty result" compare the same here. A test
    // that cares must check has_value itself.
    return items ? ids(*items) : std::vector<std::int64_t>{};
}

}  // namespace velmo::testing
