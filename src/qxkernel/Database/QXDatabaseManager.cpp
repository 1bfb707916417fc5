/*
 * Wraps one SQLite file behind a connection guarded by connectionMutex_, and keeps the sync and
 * update state behind stateMutex_. Statements run on a snapshot of the connection taken under the
 * lock, so the lock is not held while SQL runs. Creation opens the file with triggers and views
 * refused and a per-step time limit, probes it with a query on sqlite_master, then reads the
 * schema version. Updates are numbered: resetLocked bumps the number, so callbacks carrying an
 * older number match nothing and are dropped.
 */
#include "qxkernel/Database/QXDatabaseManager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/OperationQueue.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDownloadedDatabaseCheck.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

// Probe run right after opening; an error here marks the file unusable and leaves no connection.
constexpr std::string_view kTestQuery = "select name from sqlite_master where type='table'";

// The tables whose names may be pasted into a statement.
constexpr std::array<std::string_view, 4> kKnownTables = {"content_items", "content_item_details",
                                                          "schema_version", "blobs"};

}  // namespace

double QXDatabaseManager::currentTime() {
    if (platform::Platform::isInstalled())
        return platform::mainLoop().now();
    using namespace std::chrono;
    // Fractional seconds since the system clock's epoch.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Wraps the message in the manager's error domain with code kDownloadFailed.
QXError QXDatabaseManager::downloadError(std::string message) {
    return QXDatabaseManagerError::errorWithMessage(std::move(message),
                                                    QXDatabaseManagerError::kDownloadFailed);
}

// ---- Creation ----

std::string QXDatabaseManager::pathForName(const std::string& name) {
    return platform::files::join(platform::current().directories().documents(),
                                 velmo::format("%@.%@", name, "db"));
}

std::shared_ptr<QXDatabaseManager> QXDatabaseManager::initWithName(const std::string& name) {
    return initWithPath(pathForName(name));
}

std::shared_ptr<QXDatabaseManager> QXDatabaseManager::initWithPath(const std::string& path) {
    // Passkey is protected, so outside code reaches the constructor only through these factories,
    // and each such manager is owned by a shared_ptr, which weak_from_this in startDownload relies
    // on.
    return std::make_shared<QXDatabaseManager>(Passkey{}, path);
}

QXDatabaseManager::QXDatabaseManager(Passkey, std::string path) : path_(std::move(path)) {
    // The platform is queried only when installed, so a manager can be made without one and then
    // uses the plain settings row.
    bool tablet = platform::Platform::isInstalled() && platform::current().device().isTablet();
    settingsRow_ = tablet ? "settings_ipad" : "settings";
    // The file's modification time seeds lastSync_, so a new manager over a recently written file
    // counts as fresh; with no file, lastSync_ stays empty and isDataFresh answers false.
    if (auto modified = platform::files::modificationDate(path_))
        lastSync_ = Date{*modified};
    // With no connection the version query fails and version_ stays 0.
    openConnection();
    fetchDatabaseVersion();
}

QXDatabaseManager::~QXDatabaseManager() {
    std::shared_ptr<platform::HttpTask> task;
    {
        // The task is moved out and the cancel flag set under stateMutex_; the task itself is
        // cancelled after the lock is released.
        std::lock_guard lock(stateMutex_);
        task = std::move(task_);
        updateInProgress_ = false;
        if (updateCancelled_)
            *updateCancelled_ = true;
    }
    if (task)
        task->cancel();
    // Removes a body file the finishing steps never took over.
    if (!bodyPath_.empty())
        platform::files::remove(bodyPath_);
    // A step under way sees the flag and stops soon; queued ones are dropped.
    worker_.reset();
    // Closed only after the worker queue has been destroyed.
    closeConnection();
}

bool QXDatabaseManager::openConnection() {
    // The old connection is closed first, so any failure below leaves the manager with none.
    closeConnection();
    if (!platform::files::exists(path_))
        return false;
    // Any file a manager opens may have come from a download: none of its
    // own code runs, and no statement on it can hold the thread for long.
    SQLConnectionOptions options;
    options.refuseTriggersAndViews = true;
    options.maxStepSeconds = kDownloadedDatabaseStepSeconds;
    auto connection = std::make_shared<SQLConnection>(path_, options);
    if (!connection->open()) {
        platform::log(velmo::format("Could not open database at %@.", path_));
        return false;
    }
    auto check = connection->executeQuery(kTestQuery);
    // Fails when no cursor comes back, or when it yields no row and the connection reports an
    // error; an empty schema with no error passes.
    if (!check || (!check->next() && connection->hadError())) {
        platform::log(velmo::format("No connection to database at %@.", path_));
        if (check)
            check->close();
        connection->close();
        return false;
    }
    check->close();
    // The connection is published only after the probe, so connectionSnapshot never hands out an
    // unchecked one.
    std::lock_guard lock(connectionMutex_);
    database_ = std::move(connection);
    return true;
}

void QXDatabaseManager::closeConnection() {
    std::shared_ptr<SQLConnection> connection;
    {
        // Moved out under the lock and closed outside it, so the mutex is not held during close().
        std::lock_guard lock(connectionMutex_);
        connection = std::move(database_);
        database_.reset();
    }
    if (connection)
        connection->close();
}

void QXDatabaseManager::runOnWorker(std::function<void()> work, std::function<void()> done) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!worker_) {
        // One operation at a time, so steps run in the order they were added; made lazily, so a
        // manager that never downloads has no worker.
        worker_ = std::make_unique<platform::OperationQueue>(platform::mainLoop(),
                                                             "database worker " + path_, 1);
    }
    worker_->addOperationWithBlock(std::move(work), std::move(done));
}

std::shared_ptr<SQLConnection> QXDatabaseManager::database() const {
    return connectionSnapshot();
}

std::shared_ptr<SQLConnection> QXDatabaseManager::connectionSnapshot() const {
    std::lock_guard lock(connectionMutex_);
    return database_;
}

// ---- Statements ----

namespace {

// Runs one statement on the connection of the moment; `failed` without a
// connection. An error of the statement is logged.
template <typename Result, typename Statement>
Result runLogged(const std::shared_ptr<SQLConnection>& connection, Result failed,
                 Statement statement) {
    // Without a connection the caller's failure value comes back and nothing is logged.
    if (!connection)
        return failed;
    Result result = statement(*connection);
    // The connection's error state is read right after the statement, so the error logged is the
    // one this statement left.
    if (connection->hadError()) {
        platform::log(velmo::format("Database error %d: %@", connection->lastErrorCode(),
                                    connection->lastErrorMessage()));
    }
    return result;
}

}  // namespace

bool QXDatabaseManager::executeUpdate(std::string_view sql, const std::vector<Value>& arguments) {
    // The lambda captures by reference; it runs inside runLogged before this call returns.
    return runLogged(connectionSnapshot(), false, [&](SQLConnection& connection) {
        return connection.executeUpdate(sql, arguments);
    });
}

bool QXDatabaseManager::executeUpdate(std::string_view sql, const Dictionary& namedArguments) {
    return runLogged(connectionSnapshot(), false, [&](SQLConnection& connection) {
        return connection.executeUpdate(sql, namedArguments);
    });
}

std::unique_ptr<SQLResultSet> QXDatabaseManager::executeQuery(std::string_view sql,
                                                              const std::vector<Value>& arguments) {
    return runLogged(
        connectionSnapshot(), std::unique_ptr<SQLResultSet>(),
        [&](SQLConnection& connection) { return connection.executeQuery(sql, arguments); });
}

std::unique_ptr<SQLResultSet> QXDatabaseManager::executeQuery(std::string_view sql,
                                                              const Dictionary& namedArguments) {
    return runLogged(
        connectionSnapshot(), std::unique_ptr<SQLResultSet>(),
        [&](SQLConnection& connection) { return connection.executeQuery(sql, namedArguments); });
}

// ---- Validity ----

bool QXDatabaseManager::isValid() {
    // A missing configuration row skips the content_items count.
    return isConfigDataValid() && isContentItemsValid();
}

bool QXDatabaseManager::isConfigDataValid() {
    return retrieveConfiguration().has_value();
}

bool QXDatabaseManager::isContentItemsValid() {
    // The alias ArticleCount is the column isValidUsingQuery reads, so any query passed there must
    // name its count the same way.
    return isValidUsingQuery("SELECT COUNT(*) as ArticleCount FROM content_items");
}

bool QXDatabaseManager::isValidUsingQuery(std::string_view sql) {
    auto results = executeQuery(sql);
    // Only the first row is read; no cursor or no row counts as invalid.
    if (!results || !results->next())
        return false;
    return results->longForColumn("ArticleCount") > 0;
}

bool QXDatabaseManager::tableHasRows(std::string_view table) {
    // A table name cannot be a bound parameter, so it is checked against the fixed list before
    // being formatted into the SQL.
    if (std::find(kKnownTables.begin(), kKnownTables.end(), table) == kKnownTables.end()) {
        platform::log(velmo::format("Not a table of the content schema: %@", table));
        return false;
    }
    auto results = executeQuery(velmo::format("SELECT COUNT(*) as itemCount FROM %@", table));
    if (!results || !results->next())
        return false;
    return results->longForColumn("itemCount") > 0;
}

// ---- Configuration row ----

std::optional<Bytes> QXDatabaseManager::retrieveConfiguration() {
    // The row name is bound, not formatted in; settingsRow_ picks the tablet or plain row.
    auto results = executeQuery("SELECT * FROM blobs WHERE name = ?", {Value(settingsRow_)});
    if (!results)
        return std::nullopt;
    std::optional<Bytes> data;
    // Several matching rows: the last one returned wins.
    while (results->next())
        data = results->dataForColumn("data");
    // None when no row matched or the last row gave no data.
    return data;
}

bool QXDatabaseManager::persistConfiguration(const Bytes& data) {
    // The UNIQUE name column makes the REPLACE below overwrite this settings row rather than add a
    // second one.
    if (!executeUpdate("CREATE TABLE IF NOT EXISTS 'blobs' ( 'name' VARCHAR(100) UNIQUE NOT NULL, "
                       "'data' BLOB NOT NULL )")) {
        return false;
    }
    // The two positional values fill the name and data columns in table order.
    return executeUpdate("REPLACE INTO 'blobs' VALUES ( ?, ? )",
                         {Value(settingsRow_), Value(data)});
}

// ---- Version and freshness ----

void QXDatabaseManager::fetchDatabaseVersion() {
    // A missing schema_version table makes the query fail and keeps the old version; an empty
    // table gives 0.
    auto results = executeQuery("select version from schema_version limit 1");
    if (!results)
        return;  // a failed query leaves the version as it was
    std::int64_t version = results->next() ? results->longForColumn("version") : 0;
    // An error while stepping also keeps the old version.
    if (results->failed())
        return;
    // Only the assignment is locked; the query ran without stateMutex_.
    std::lock_guard lock(stateMutex_);
    version_ = version;
}

std::int64_t QXDatabaseManager::version() const {
    std::lock_guard lock(stateMutex_);
    return version_;
}

std::optional<Date> QXDatabaseManager::lastSync() const {
    std::lock_guard lock(stateMutex_);
    return lastSync_;
}

std::int64_t QXDatabaseManager::syncPeriod() const {
    std::lock_guard lock(stateMutex_);
    return syncPeriod_;
}

void QXDatabaseManager::setSyncPeriod(std::int64_t seconds) {
    std::lock_guard lock(stateMutex_);
    syncPeriod_ = seconds;
}

// Example: a sync 1000 s ago with syncPeriod_ 3600 is fresh; with the default period 0, only a
// sync at or after now is fresh.
bool QXDatabaseManager::isDataFresh() const {
    std::lock_guard lock(stateMutex_);
    if (!lastSync_)
        return false;
    // A last synchronisation in the future counts as fresh.
    return currentTime() - lastSync_->secondsSince1970 <= static_cast<double>(syncPeriod_);
}

void QXDatabaseManager::copyFromResults(const SQLResultSet& results, Dictionary& dictionary,
                                        const std::string& column) {
    // A NULL column leaves any existing entry under that key as it was.
    if (auto text = results.stringForColumn(column))
        dictionary.set(column, Value(*text));
}

std::optional<double> QXDatabaseManager::progressFraction(std::int64_t received,
                                                          std::int64_t expected) {
    if (expected <= 0)
        return std::nullopt;
    // Example: 300 of 1200 gives 0.25; 1500 of 1200 clamps to 1.0; an expected value of -1 returns
    // none above.
    double fraction = static_cast<double>(received) / static_cast<double>(expected);
    return std::clamp(fraction, 0.0, 1.0);
}

// ---- Update state ----

bool QXDatabaseManager::updateInProgress() const {
    std::lock_guard lock(stateMutex_);
    return updateInProgress_;
}

std::shared_ptr<QXDatabaseManagerDelegate> QXDatabaseManager::delegate() const {
    std::lock_guard lock(stateMutex_);
    // The weak delegate is reported only while an update runs, and may already be gone.
    return updateInProgress_ ? delegate_.lock() : nullptr;
}

std::int64_t QXDatabaseManager::expectedDataLength() const {
    std::lock_guard lock(stateMutex_);
    return expectedDataLength_;
}

void QXDatabaseManager::setMaxDownloadBytes(std::uint64_t bytes) {
    std::lock_guard lock(stateMutex_);
    maxDownloadBytes_ = bytes;
}

void QXDatabaseManager::setMaxInflatedBytes(std::uint64_t bytes) {
    std::lock_guard lock(stateMutex_);
    maxInflatedBytes_ = bytes;
}

bool QXDatabaseManager::isCurrentUpdate(std::uint64_t update) const {
    std::lock_guard lock(stateMutex_);
    // The number must match as well, so a callback of an earlier update gets false even while a
    // newer one runs.
    return updateInProgress_ && updateNumber_ == update;
}

std::shared_ptr<QXDatabaseManagerDelegate> QXDatabaseManager::currentDelegate(
    std::uint64_t update) const {
    std::lock_guard lock(stateMutex_);
    if (!updateInProgress_ || updateNumber_ != update)
        return nullptr;
    return delegate_.lock();
}

// Caller holds stateMutex_. Puts the per-update fields back to their idle values;
// expectedDataLength_ returns to 0, which tells idle apart from -1 for an unannounced length.
std::shared_ptr<QXDatabaseManagerDelegate> QXDatabaseManager::resetLocked() {
    auto delegate = delegate_.lock();
    updateInProgress_ = false;
    ++updateNumber_;  // late callbacks of the ended update are dropped
    delegate_.reset();
    updateUrl_.clear();
    expectedDataLength_ = 0;
    responseAccepted_ = false;
    // The flag is set before the pointer is dropped, so anything still sharing it sees the
    // cancellation.
    if (updateCancelled_)
        *updateCancelled_ = true;
    updateCancelled_.reset();
    if (task_)
        task_->cancel();
    task_.reset();
    // A body the finishing steps never took over (a body still streaming is
    // removed by the HTTP client as it stops).
    if (!bodyPath_.empty()) {
        platform::files::remove(bodyPath_);
        bodyPath_.clear();
    }
    return delegate;
}

void QXDatabaseManager::finishUpdate(std::uint64_t update, const std::optional<QXError>& error) {
    std::shared_ptr<QXDatabaseManagerDelegate> delegate;
    std::string url;
    {
        std::lock_guard lock(stateMutex_);
        // A stale or already-ended update is ignored, so each update finishes at most once.
        if (!updateInProgress_ || updateNumber_ != update)
            return;
        // Copied before the reset clears it, for the log line below.
        url = updateUrl_;
        delegate = resetLocked();
    }
    // Every failed update says why, whoever listens.
    if (error) {
        QX_LOG_ERROR(velmo::format("Database update from %@ failed (%@ %d): %@", url, error->domain,
                                   error->code, error->localizedDescription));
    }
    // Told after the reset, so the delegate may start the next update at once.
    if (delegate)
        delegate->databaseUpdateDidFinishWithError(error);
}

}  // namespace velmo
