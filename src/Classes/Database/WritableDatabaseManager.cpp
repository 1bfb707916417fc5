#include "Classes/Database/WritableDatabaseManager.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "platform/Log.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// The two indexes serve the lookups every story makes (by digest, and the
// children of an item); without them each is a scan of the whole table.
constexpr std::array<std::string_view, 5> kSchema = {
    " CREATE TABLE IF NOT EXISTS content_items (id INTEGER PRIMARY KEY, parent_fk INTEGER, "
    "detail_fk INTEGER, component_name TEXT, app_unique_key TEXT, title TEXT, subtitle TEXT, "
    "icon_url TEXT, display_order INTEGER, extra_data TEXT, tags TEXT, digest TEXT, keywords "
    "TEXT, pub_date INTEGER, sort_method INTEGER );",
    "CREATE TABLE IF NOT EXISTS content_item_details (id INTEGER PRIMARY KEY, excerpt TEXT, "
    "html_fragment TEXT, source TEXT, source_url TEXT, image_url TEXT, image_caption TEXT, "
    "duration INTEGER);",
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER);",
    "CREATE INDEX IF NOT EXISTS content_items_digest ON content_items (digest);",
    "CREATE INDEX IF NOT EXISTS content_items_parent ON content_items (parent_fk);",
};

struct ImportStep {
    std::string_view sql;
    std::string_view failure;
};

// The import, in order; each failure is logged and the sequence goes on,
// the transaction being rolled back at the end.
constexpr std::array<ImportStep, 5> kImportSteps = {{
    {"delete from main.content_items", "Purging content items failed: %@"},
    {"delete from main.content_item_details", "Purging content item details failed: %@"},
    {"insert or replace into main.content_items (id, parent_fk, detail_fk, component_name, "
     "app_unique_key, title, subtitle, icon_url, display_order, extra_data, tags, digest, "
     "keywords, pub_date, sort_method) select id, parent_fk, detail_fk, component_name, "
     "app_unique_key, title, subtitle, icon_url, display_order, extra_data, tags, digest, "
     "keywords, pub_date, sort_method from source.content_items;",
     "Importing content items failed: %@"},
    {"insert or replace into main.content_item_details (id, excerpt, html_fragment, source, "
     "source_url, image_url, image_caption, duration) select id, excerpt, html_fragment, source, "
     "source_url, image_url, image_caption, duration from source.content_item_details;",
     "Importing content item details failed: %@"},
    {"insert or replace into main.schema_version (version) select version from "
     "source.schema_version;",
     "Importing version failed: %@"},
}};

// The texts above are patterns of our own; the message is outside text.
void logFailure(std::string_view pattern, const SQLConnection& db) {
    std::string text(pattern);
    auto at = text.find("%@");
    if (at != std::string::npos)
        text.replace(at, 2, db.lastErrorMessage());
    platform::log(text);
}

}  // namespace

// ---- Creation ----

bool WritableDatabaseManager::createDatabase(const std::string& name) {
    return createDatabaseAtPath(pathForName(name));
}

bool WritableDatabaseManager::createDatabaseAtPath(const std::string& path) {
    SQLConnectionOptions options;
    options.create = true;
    auto connection = std::make_shared<SQLConnection>(path, options);
    if (!connection->open()) {
        platform::log(velmo::format("Could not open database at %@.", path));
        return false;
    }
    auto check = connection->executeQuery("select name from sqlite_master where type='table'");
    if (!check || (!check->next() && connection->hadError())) {
        platform::log(velmo::format("No connection to database at %@.", path));
        check.reset();
        connection->close();
        return false;
    }
    check.reset();
    // Readers (the lists) must keep seeing the previous rows while the writer
    // queue imports or saves: write-ahead logging, kept by the file.
    auto mode = connection->executeQuery("PRAGMA journal_mode=WAL");
    if (!mode || !mode->next() || mode->stringForColumn(0) != std::optional<std::string>("wal")) {
        platform::log(velmo::format("Could not switch %@ to write-ahead logging: %@", path,
                                    connection->lastErrorMessage()));
    }
    mode.reset();
    connection->close();
    // Device backup exclusion has no meaning on this platform.
    return true;
}

std::shared_ptr<WritableDatabaseManager> WritableDatabaseManager::initWithName(
    const std::string& name) {
    return initWithPath(pathForName(name));
}

std::shared_ptr<WritableDatabaseManager> WritableDatabaseManager::initWithPath(
    const std::string& path, const SQLConnectionOptions& writerOptions) {
    if (!createDatabaseAtPath(path))
        return nullptr;
    // The writer and its tables come first, so the reading connection opens
    // on a complete schema (and reads its version from it).
    auto queue = SQLDatabaseQueue::open(path, writerOptions);
    if (!queue) {
        platform::log(velmo::format("Could not open database at %@.", path));
        return nullptr;
    }
    if (!createTablesOn(*queue))
        return nullptr;
    auto manager = std::make_shared<WritableDatabaseManager>(Passkey{}, path);
    manager->queue_ = std::move(queue);
    return manager;
}

WritableDatabaseManager::WritableDatabaseManager(Passkey key, std::string path)
    : QXDatabaseManager(key, std::move(path)) {}

WritableDatabaseManager::~WritableDatabaseManager() = default;

SQLDatabaseQueue& WritableDatabaseManager::queue() {
    if (!queue_)
        throw std::logic_error("Queue cannot be nil");
    return *queue_;
}

bool WritableDatabaseManager::createTables() {
    return createTablesOn(queue());
}

bool WritableDatabaseManager::createTablesOn(SQLDatabaseQueue& writer) {
    return writer.inTransaction(SQLTransactionKind::Exclusive,
                                [](SQLConnection& db, bool& rollback) {
                                    for (auto statement : kSchema) {
                                        if (!db.executeUpdate(statement)) {
                                            logFailure("Creating tables failed: %@", db);
                                            rollback = true;
                                            return;
                                        }
                                    }
                                });
}

// ---- Import ----

bool WritableDatabaseManager::importDataFromDatabase(const QXDatabaseManager& source) {
    return importInto(queue(), source.path());
}

void WritableDatabaseManager::importDataFromDatabaseInBackground(
    const QXDatabaseManager& source, std::function<void(bool imported)> completion) {
    // The work holds the writer queue, never the manager (which waits for
    // its worker when it goes).
    std::shared_ptr<SQLDatabaseQueue> writer = queue_;
    if (!writer)
        throw std::logic_error("Queue cannot be nil");
    auto answer = std::make_shared<bool>(false);
    runOnWorker(
        [writer, sourcePath = source.path(), answer] { *answer = importInto(*writer, sourcePath); },
        [answer, completion = std::move(completion)] {
            if (completion)
                completion(*answer);
        });
}

bool WritableDatabaseManager::importInto(SQLDatabaseQueue& writer, const std::string& sourcePath) {
    bool answer = true;
    writer.inDatabase([&](SQLConnection& db) {
        // 1. The source's path is bound, never pasted into the statement.
        if (!db.executeUpdate("ATTACH DATABASE ? AS source", {Value(sourcePath)})) {
            logFailure("Attaching database failed: %@", db);
            answer = false;
            return;
        }

        // 2. Nothing is deleted unless the whole import can run in one
        // transaction.
        if (!db.beginTransaction()) {
            logFailure("Beginning the import transaction failed: %@", db);
            if (!db.executeUpdate("detach database source;")) {
                logFailure("Detaching database failed: %@", db);
            }
            answer = false;
            return;
        }

        // 3. Every step runs; any failure undoes them all.
        for (const auto& step : kImportSteps) {
            if (!db.executeUpdate(step.sql)) {
                logFailure(step.failure, db);
                answer = false;
            }
        }

        // 4. Keep all or nothing.
        if (answer) {
            if (!db.commit()) {
                logFailure("Committing the import failed: %@", db);
                answer = false;
            }
        }
        if (!answer && db.inTransaction())
            db.rollback();

        // 5-6. Detach, then compact the file after the full replacement.
        if (!db.executeUpdate("detach database source;")) {
            logFailure("Detaching database failed: %@", db);
            answer = false;
        }
        if (!db.executeUpdate("vacuum"))
            logFailure("Vacuuming database failed: %@", db);
    });
    // 7. A fresh connection for the next writer.
    writer.reopen();
    return answer;
}

}  // namespace velmo
