/*
 * Writes ContentRows and settings blobs into a new SQLite file. writeConfigDatabase creates a
 * temporary file beside the target, and fill creates the tables and inserts every row in one
 * transaction. The target is only replaced by a rename after a complete fill. Connection and
 * statements are held by unique_ptrs with SQLite deleters, so every early return releases them.
 * Errors carry the first failing step's message through Failure, which appends SQLite's own
 * message when given the connection.
 */
#include "configdb/ConfigDatabaseWriter.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace velmo::configdb {

namespace {

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Copies the message into the caller's string when one is given and always returns false, so call
// sites can write return fail(…).
class Failure {
  public:
    explicit Failure(std::string* out) : out_(out) {}
    bool operator()(const std::string& what, sqlite3* db = nullptr) const {
        if (out_)
            *out_ = db ? what + ": " + sqlite3_errmsg(db) : what;
        return false;
    }

  private:
    std::string* out_;
};

// An absent optional binds SQL NULL. SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding
// does not depend on the string's lifetime.
bool bindText(sqlite3_stmt* s, int index, const std::optional<std::string>& value) {
    if (!value)
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    return sqlite3_bind_text(s, index, value->data(), static_cast<int>(value->size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool bindInt(sqlite3_stmt* s, int index, const std::optional<std::int64_t>& value) {
    if (!value)
        return sqlite3_bind_null(s, index) == SQLITE_OK;
    return sqlite3_bind_int64(s, index, *value) == SQLITE_OK;
}

// Resetting and clearing after each row lets one prepared statement insert every row. Any result
// other than SQLITE_DONE, such as a constraint error, fails the insert.
bool stepOnce(sqlite3_stmt* s) {
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return done;
}

Statement prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return nullptr;
    return Statement(raw);
}

// Parameter numbers follow the column list of the insert prepared in fill. A plain string or
// integer field converts to an engaged optional, and binding stops at the first failure.
bool insertItem(sqlite3_stmt* s, const ItemRow& row) {
    bool ok = sqlite3_bind_int64(s, 1, row.id) == SQLITE_OK;
    ok = ok && bindInt(s, 2, row.parentId);
    ok = ok && bindInt(s, 3, row.detailId);
    ok = ok && bindText(s, 4, row.componentName);
    ok = ok && bindText(s, 5, row.appUniqueKey);
    ok = ok && bindText(s, 6, row.title);
    ok = ok && bindText(s, 7, row.subtitle);
    ok = ok && bindText(s, 8, row.iconUrl);
    ok = ok && bindInt(s, 9, row.displayOrder);
    ok = ok && bindText(s, 10, row.extraData);
    ok = ok && bindText(s, 11, row.tags);
    ok = ok && bindText(s, 12, row.digest);
    ok = ok && bindText(s, 13, row.keywords);
    ok = ok && bindInt(s, 14, row.pubDate);
    ok = ok && bindInt(s, 15, row.sortMethod);
    return ok && stepOnce(s);
}

bool insertDetail(sqlite3_stmt* s, const DetailRow& row) {
    bool ok = sqlite3_bind_int64(s, 1, row.id) == SQLITE_OK;
    ok = ok && bindText(s, 2, row.excerpt);
    ok = ok && bindText(s, 3, row.htmlFragment);
    ok = ok && bindText(s, 4, row.source);
    ok = ok && bindText(s, 5, row.sourceUrl);
    ok = ok && bindText(s, 6, row.imageUrl);
    ok = ok && bindText(s, 7, row.imageCaption);
    ok = ok && bindInt(s, 8, row.duration);
    return ok && stepOnce(s);
}

bool fill(sqlite3* db, const ContentRows& rows, const std::vector<SettingsBlob>& blobs,
          const Failure& fail) {
    // The file is private until it is renamed into place, so it needs no
    // journal; a failure discards it whole.
    if (sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return fail("cannot set up the database", db);
    for (const char* sql :
         {kCreateContentItems, kCreateContentItemDetails, kCreateSchemaVersion, kCreateBlobs})
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail("cannot create a table", db);
    // All inserts run in one transaction and are committed together.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot begin", db);

    Statement item = prepare(
        db,
        "insert into content_items (id, parent_fk, detail_fk, component_name, app_unique_key, "
        "title, subtitle, icon_url, display_order, extra_data, tags, digest, keywords, pub_date, "
        "sort_method) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement detail = prepare(db,
                               "insert into content_item_details (id, excerpt, html_fragment, "
                               "source, source_url, image_url, image_caption, duration) values "
                               "(?, ?, ?, ?, ?, ?, ?, ?)");
    Statement version = prepare(db, "insert into schema_version (version) values (?)");
    // With REPLACE, a row that conflicts with an existing row on a unique column replaces it
    // instead of failing.
    Statement blob = prepare(db, "REPLACE INTO 'blobs' VALUES ( ?, ? )");
    if (!item || !detail || !version || !blob)
        return fail("cannot prepare an insert", db);

    for (const auto& row : rows.items)
        if (!insertItem(item.get(), row))
            return fail("cannot insert item " + std::to_string(row.id), db);
    for (const auto& row : rows.details)
        if (!insertDetail(detail.get(), row))
            return fail("cannot insert detail " + std::to_string(row.id), db);
    // The schema version is written as the only row of its table.
    if (!bindInt(version.get(), 1, rows.schemaVersion) || !stepOnce(version.get()))
        return fail("cannot insert the schema version", db);
    for (const auto& b : blobs) {
        bool ok = bindText(blob.get(), 1, b.name);
        ok = ok && sqlite3_bind_blob(blob.get(), 2, b.data.data(), static_cast<int>(b.data.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
        if (!ok || !stepOnce(blob.get()))
            return fail("cannot insert the blob " + b.name, db);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot commit", db);
    return true;
}

}  // namespace

bool writeConfigDatabase(const std::string& path, const ContentRows& rows,
                         const std::vector<SettingsBlob>& blobs, std::string* error) {
    const Failure fail(error);
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    // Errors here are ignored; a missing directory then shows up as the mkstemp failure below.
    fs::create_directories(directory, ec);

    // mkstemp replaces the trailing six X's in place with a unique suffix, which is why the
    // writable buffer is passed. Keeping the file in the target's directory keeps the later rename
    // on one file system.
    std::string temporary = (directory / (target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return fail("cannot create a temporary file beside " + path);
    // A shipped resource, readable by everyone like the rest of the bundle.
    fchmod(fd, 0644);
    // The descriptor was only needed to create the file, since SQLite reopens it by name.
    close(fd);

    bool ok = false;
    {
        sqlite3* raw = nullptr;
        // Without SQLITE_OPEN_CREATE the file must already exist, which mkstemp ensured, and
        // SQLite treats the empty file as a new database. raw may be set even on failure, so it is
        // handed to Database to be closed.
        const int rc = sqlite3_open_v2(temporary.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Database db(raw);
        if (rc != SQLITE_OK)
            ok = fail("cannot open " + temporary, raw);
        else
            ok = fill(db.get(), rows, blobs, fail);
    }
    if (ok) {
        // rename replaces an existing target, so readers see either the old file or the complete
        // new one.
        fs::rename(temporary, target, ec);
        if (ec)
            ok = fail("cannot move the database to " + path + ": " + ec.message());
    }
    // Any failure, including a failed rename, removes the temporary file; an error from the
    // removal itself is ignored through ec.
    if (!ok)
        fs::remove(temporary, ec);
    return ok;
}

}  // namespace velmo::configdb
