/*
 * Sets up content database tests and feeds them rows the way the application receives them. SetUp
 * opens a new content database and installs a delegate that answers it as the shared application
 * delegate. TearDown runs pending work to idle before releasing both. writeSourceDatabase writes
 * ContentRow values into a SQLite file with the configuration schema, and importRows hands that
 * file to importDataFromDatabase, so tests go through the real import.
 */
#include "support/ContentDatabaseTest.h"

#include <sqlite3.h>

#include "qxkernel/Database/SQLConnection.h"

namespace velmo::testing {

namespace {

// The configuration-database schema the import reads from: items point at details through
// detail_fk, and schema_version holds 1.
constexpr const char* kSchema =
    "create table content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, detail_fk INTEGER, "
    "component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, icon_url TEXT, "
    "display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords TEXT, pub_date "
    "INTEGER, sort_method INTEGER);"
    "create table content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, html_fragment "
    "TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption TEXT, duration INTEGER);"
    "create table schema_version (version INTEGER); insert into schema_version values (1);";

// An unset optional is bound as SQL NULL rather than an empty string; SQLITE_TRANSIENT makes
// SQLite copy the text before the call returns.
void bindText(sqlite3_stmt* statement, int index, const std::optional<std::string>& text) {
    if (text)
        sqlite3_bind_text(statement, index, text->c_str(), -1, SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

void bindInteger(sqlite3_stmt* statement, int index, const std::optional<std::int64_t>& value) {
    if (value)
        sqlite3_bind_int64(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

// Decides both whether a detail row is written and whether the item's detail_fk is set, so the two
// always agree.
bool hasDetail(const ContentRow& row) {
    return row.excerpt || row.sourceUrl || row.htmlFragment;
}

}  // namespace

ContentRow storyRow(std::int64_t id, std::int64_t parent, const std::string& title,
                    const std::string& tags) {
    ContentRow row;
    row.id = id;
    row.parent = parent;
    row.title = title;
    row.tags = tags;
    row.digest = "digest-" + std::to_string(id);
    row.component = "detail";
    // For example, id 12 gives digest-12, pub_date 1700000012 and a source address ending in
    // /12-story.
    row.pubDate = 1700000000 + id;
    row.excerpt = "About " + title;
    row.sourceUrl = "http://127.0.0.1:8780/news/" + std::to_string(id) + "-story";
    return row;
}

void ContentDatabaseTest::SetUp() {
    HeadlessTest::SetUp();
    db_ = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(db_) << "the content database could not be made";
    delegate_ = std::make_shared<ContentTestDelegate>();
    delegate_->useDatabase(db_);
    // Made shared only after useDatabase, so whatever reads the shared delegate finds the database
    // set and marked updated.
    QenvoAppDelegateBase::setShared(delegate_);
}

void ContentDatabaseTest::TearDown() {
    // Running pending work first lets anything queued during the test still find the delegate and
    // database.
    runUntilIdle();
    // Operations still running end with the platform's context, which also
    // holds the delegate until then.
    delegate_.reset();
    db_.reset();
    HeadlessTest::TearDown();
}

bool ContentDatabaseTest::writeSourceDatabase(const std::string& path,
                                              const std::vector<ContentRow>& rows) {
    sqlite3* db = nullptr;
    // sqlite3_open can return a handle even when it fails, so the handle is closed in both cases.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* detail = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db,
                            "insert into content_items (id, parent_fk, detail_fk, "
                            "component_name, app_unique_key, title, display_order, tags, digest, "
                            "keywords, pub_date, sort_method) values (?,?,?,?,?,?,?,?,?,?,?,?)",
                            -1, &item, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db,
                            "insert into content_item_details (id, excerpt, source_url, "
                            "html_fragment, duration) values (?,?,?,?,0)",
                            -1, &detail, nullptr) == SQLITE_OK;
    // All rows go in one transaction; the loop stops at the first failed insert, and commit is
    // then skipped.
    ok = ok && sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& row : rows) {
        if (!ok)
            break;
        sqlite3_reset(item);
        sqlite3_bind_int64(item, 1, row.id);
        bindInteger(item, 2, row.parent);
        // The detail shares the item's id, so detail_fk is the row's own id when a detail is
        // written and NULL otherwise.
        bindInteger(item, 3, hasDetail(row) ? std::optional<std::int64_t>(row.id) : std::nullopt);
        bindText(item, 4, row.component);
        bindText(item, 5, row.key);
        bindText(item, 6, row.title);
        sqlite3_bind_int64(item, 7, row.displayOrder);
        bindText(item, 8, row.tags);
        bindText(item, 9, row.digest);
        bindText(item, 10, row.keywords);
        sqlite3_bind_int64(item, 11, row.pubDate);
        bindInteger(item, 12, row.sortMethod);
        ok = sqlite3_step(item) == SQLITE_DONE;
        if (ok && hasDetail(row)) {
            sqlite3_reset(detail);
            sqlite3_bind_int64(detail, 1, row.id);
            bindText(detail, 2, row.excerpt);
            bindText(detail, 3, row.sourceUrl);
            bindText(detail, 4, row.htmlFragment);
            ok = sqlite3_step(detail) == SQLITE_DONE;
        }
    }
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(item);
    sqlite3_finalize(detail);
    sqlite3_close(db);
    return ok;
}

bool ContentDatabaseTest::importRows(const std::vector<ContentRow>& rows) {
    // Each call gets a new file (source-1.db, source-2.db and so on), so a later import never
    // writes into an earlier source.
    const std::string path = documentsPath("source-" + std::to_string(++sources_) + ".db");
    if (!writeSourceDatabase(path, rows))
        return false;
    auto source = QXDatabaseManager::initWithPath(path);
    return source && db_->importDataFromDatabase(*source);
}

void ContentDatabaseTest::importAndAnnounce(const std::vector<ContentRow>& rows) {
    ASSERT_TRUE(importRows(rows));
    notifications().post(kDatabaseUpdatedNotif, delegate_.get());
}

std::int64_t ContentDatabaseTest::count(const std::string& sql) {
    auto results = db_->executeQuery(sql);
    // -1 when the query fails or returns no row; otherwise the first column of the first row.
    if (!results || !results->next())
        return -1;
    return results->longForColumn(0);
}

}  // namespace velmo::testing
