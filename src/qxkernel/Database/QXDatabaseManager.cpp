#include "qxkernel/Database/QXDatabaseManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <utility>

#include "platform/Files.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDownloadBody.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

constexpr std::string_view kTestQuery = "select name from sqlite_master where type='table'";

// The tables whose names may be pasted into a statement.
constexpr std::array<std::string_view, 4> kKnownTables = {"content_items", "content_item_details",
                                                          "schema_version", "blobs"};

double currentTime() {
    if (platform::Platform::isInstalled())
        return platform::mainLoop().now();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string lastPathComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file with SQLite's side files, which belong to it and must go with it.
void removeDatabaseFile(const std::string& path) {
    platform::files::remove(path);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        platform::files::remove(path + suffix);
}

QXError downloadError(std::string message) {
    return QXDatabaseManagerError::errorWithMessage(std::move(message),
                                                    QXDatabaseManagerError::kDownloadFailed);
}

QXError fromHttpError(const platform::HttpError& error) {
    return QXError{std::string(QXDatabaseManagerError::kHttpDomain), error.code, error.description,
                   std::nullopt};
}

std::string userAgent() {
    if (!platform::Platform::isInstalled())
        return "Qenvo";
    auto& bundle = platform::current().bundle();
    std::string name = bundle.infoString("CFBundleName");
    std::string version = bundle.infoString("CFBundleVersion");
    if (name.empty() || version.empty())
        return "Qenvo";
    return velmo::format("%@ %@", name, version);
}

bool isHttpAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

// ---- Creation ----

std::string QXDatabaseManager::pathForName(const std::string& name) {
    return platform::files::join(platform::current().directories().documents(),
                                 velmo::format("%@.%@", name, "db"));
}

std::shared_ptr<QXDatabaseManager> QXDatabaseManager::initWithName(const std::string& name) {
    return initWithPath(pathForName(name));
}

std::shared_ptr<QXDatabaseManager> QXDatabaseManager::initWithPath(const std::string& path) {
    return std::make_shared<QXDatabaseManager>(Passkey{}, path);
}

QXDatabaseManager::QXDatabaseManager(Passkey, std::string path) : path_(std::move(path)) {
    bool tablet = platform::Platform::isInstalled() && platform::current().device().isTablet();
    settingsRow_ = tablet ? "settings_ipad" : "settings";
    if (auto modified = platform::files::modificationDate(path_))
        lastSync_ = Date{*modified};
    openConnection();
    fetchDatabaseVersion();
}

QXDatabaseManager::~QXDatabaseManager() {
    std::shared_ptr<platform::HttpTask> task;
    {
        std::lock_guard lock(stateMutex_);
        task = std::move(task_);
        updateInProgress_ = false;
    }
    if (task)
        task->cancel();
    closeConnection();
}

bool QXDatabaseManager::openConnection() {
    closeConnection();
    if (!platform::files::exists(path_))
        return false;
    auto connection = std::make_shared<SQLConnection>(path_, SQLConnectionOptions{});
    if (!connection->open()) {
        platform::log(velmo::format("Could not open database at %@.", path_));
        return false;
    }
    auto check = connection->executeQuery(kTestQuery);
    if (!check || (!check->next() && connection->hadError())) {
        platform::log(velmo::format("No connection to database at %@.", path_));
        if (check)
            check->close();
        connection->close();
        return false;
    }
    check->close();
    std::lock_guard lock(connectionMutex_);
    database_ = std::move(connection);
    return true;
}

void QXDatabaseManager::closeConnection() {
    std::shared_ptr<SQLConnection> connection;
    {
        std::lock_guard lock(connectionMutex_);
        connection = std::move(database_);
        database_.reset();
    }
    if (connection)
        connection->close();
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
    if (!connection)
        return failed;
    Result result = statement(*connection);
    if (connection->hadError()) {
        platform::log(velmo::format("Database error %d: %@", connection->lastErrorCode(),
                                    connection->lastErrorMessage()));
    }
    return result;
}

}  // namespace

bool QXDatabaseManager::executeUpdate(std::string_view sql, const std::vector<Value>& arguments) {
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
    return isConfigDataValid() && isContentItemsValid();
}

bool QXDatabaseManager::isConfigDataValid() {
    return retrieveConfiguration().has_value();
}

bool QXDatabaseManager::isContentItemsValid() {
    return isValidUsingQuery("SELECT COUNT(*) as ArticleCount FROM content_items");
}

bool QXDatabaseManager::isValidUsingQuery(std::string_view sql) {
    auto results = executeQuery(sql);
    if (!results || !results->next())
        return false;
    return results->longForColumn("ArticleCount") > 0;
}

bool QXDatabaseManager::tableHasRows(std::string_view table) {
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
    auto results = executeQuery("SELECT * FROM blobs WHERE name = ?", {Value(settingsRow_)});
    if (!results)
        return std::nullopt;
    std::optional<Bytes> data;
    // Several matching rows: the last one returned wins.
    while (results->next())
        data = results->dataForColumn("data");
    return data;
}

bool QXDatabaseManager::persistConfiguration(const Bytes& data) {
    if (!executeUpdate("CREATE TABLE IF NOT EXISTS 'blobs' ( 'name' VARCHAR(100) UNIQUE NOT NULL, "
                       "'data' BLOB NOT NULL )")) {
        return false;
    }
    return executeUpdate("REPLACE INTO 'blobs' VALUES ( ?, ? )",
                         {Value(settingsRow_), Value(data)});
}

// ---- Version and freshness ----

void QXDatabaseManager::fetchDatabaseVersion() {
    auto results = executeQuery("select version from schema_version limit 1");
    if (!results)
        return;  // a failed query leaves the version as it was
    std::int64_t version = results->next() ? results->longForColumn("version") : 0;
    if (results->failed())
        return;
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

bool QXDatabaseManager::isDataFresh() const {
    std::lock_guard lock(stateMutex_);
    if (!lastSync_)
        return false;
    // A last synchronisation in the future counts as fresh.
    return currentTime() - lastSync_->secondsSince1970 <= static_cast<double>(syncPeriod_);
}

void QXDatabaseManager::copyFromResults(const SQLResultSet& results, Dictionary& dictionary,
                                        const std::string& column) {
    if (auto text = results.stringForColumn(column))
        dictionary.set(column, Value(*text));
}

std::optional<double> QXDatabaseManager::progressFraction(std::int64_t received,
                                                          std::int64_t expected) {
    if (expected <= 0)
        return std::nullopt;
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
    return updateInProgress_ && updateNumber_ == update;
}

std::shared_ptr<QXDatabaseManagerDelegate> QXDatabaseManager::currentDelegate(
    std::uint64_t update) const {
    std::lock_guard lock(stateMutex_);
    if (!updateInProgress_ || updateNumber_ != update)
        return nullptr;
    return delegate_.lock();
}

std::shared_ptr<QXDatabaseManagerDelegate> QXDatabaseManager::resetLocked() {
    auto delegate = delegate_.lock();
    updateInProgress_ = false;
    ++updateNumber_;  // late callbacks of the ended update are dropped
    delegate_.reset();
    expectedDataLength_ = 0;
    responseAccepted_ = false;
    if (task_)
        task_->cancel();
    task_.reset();
    return delegate;
}

void QXDatabaseManager::finishUpdate(std::uint64_t update, const std::optional<QXError>& error) {
    std::shared_ptr<QXDatabaseManagerDelegate> delegate;
    {
        std::lock_guard lock(stateMutex_);
        if (!updateInProgress_ || updateNumber_ != update)
            return;
        delegate = resetLocked();
    }
    // Told after the reset, so the delegate may start the next update at once.
    if (delegate)
        delegate->databaseUpdateDidFinishWithError(error);
}

// ---- Starting and cancelling ----

bool QXDatabaseManager::updateWithUrl(const std::string& url, bool force,
                                      const std::shared_ptr<QXDatabaseManagerDelegate>& delegate,
                                      QXError* error) {
    {
        std::lock_guard lock(stateMutex_);
        if (updateInProgress_) {
            if (error) {
                *error = QXDatabaseManagerError::errorWithMessage(
                    "Another update operation is already in progress",
                    QXDatabaseManagerError::kUpdateInProgress);
            }
            return false;
        }
    }
    if (!force && isDataFresh())
        return false;
    return startDownload(url, delegate, error);
}

bool QXDatabaseManager::startDownload(const std::string& url,
                                      const std::shared_ptr<QXDatabaseManagerDelegate>& delegate,
                                      QXError* error) {
    std::uint64_t update = 0;
    platform::HttpRequest request;
    {
        std::lock_guard lock(stateMutex_);
        if (updateInProgress_) {
            if (error) {
                *error = QXDatabaseManagerError::errorWithMessage(
                    "Another update operation is already in progress",
                    QXDatabaseManagerError::kUpdateInProgress);
            }
            return false;
        }
        updateInProgress_ = true;
        update = ++updateNumber_;
        delegate_ = delegate;
        expectedDataLength_ = -1;
        responseAccepted_ = false;
        request.maxBodyBytes = maxDownloadBytes_;
    }
    auto fail = [&] {
        std::lock_guard lock(stateMutex_);
        if (updateNumber_ == update)
            resetLocked();
        if (error) {
            *error =
                downloadError(velmo::format("Unable to initiate database download for %@", url));
        }
        return false;
    };
    if (!isHttpAddress(url) || !platform::Platform::isInstalled())
        return fail();

    request.url = url;
    request.userAgent = userAgent();
    request.ignoreCache = true;
    // A large file on a slow line: the whole exchange may take a while.
    request.timeoutSeconds = 600;

    std::weak_ptr<QXDatabaseManager> weakSelf = weak_from_this();
    if (weakSelf.expired())
        return fail();
    platform::HttpCallbacks callbacks;
    callbacks.onResponse = [weakSelf, update](const platform::HttpResponse& head) {
        if (auto self = weakSelf.lock())
            self->handleResponse(update, head);
    };
    callbacks.onProgress = [weakSelf, update](std::uint64_t received, std::int64_t) {
        if (auto self = weakSelf.lock())
            self->handleProgress(update, received);
    };
    callbacks.onComplete = [weakSelf, update](const platform::HttpResult& result) {
        if (auto self = weakSelf.lock())
            self->handleCompletion(update, result);
    };
    auto task = platform::current().http().start(std::move(request), std::move(callbacks));
    if (!task)
        return fail();

    std::lock_guard lock(stateMutex_);
    if (updateNumber_ != update) {
        // Cancelled while the request was being made.
        task->cancel();
        return true;
    }
    task_ = std::move(task);
    return true;
}

std::optional<QXError> QXDatabaseManager::cancelUpdate() {
    std::lock_guard lock(stateMutex_);
    if (!updateInProgress_)
        return std::nullopt;
    resetLocked();
    return QXDatabaseManagerError::errorWithMessage("Update operation was canceled",
                                                    QXDatabaseManagerError::kUpdateCanceled);
}

// ---- Download callbacks (main run loop) ----

void QXDatabaseManager::handleResponse(std::uint64_t update, const platform::HttpResponse& head) {
    std::shared_ptr<QXDatabaseManagerDelegate> delegate;
    {
        std::lock_guard lock(stateMutex_);
        if (!updateInProgress_ || updateNumber_ != update)
            return;
        if (head.status == 200) {
            responseAccepted_ = true;
            expectedDataLength_ = -1;
            if (auto length = head.header("Content-Length")) {
                std::int64_t value = -1;
                auto [end, ec] =
                    std::from_chars(length->data(), length->data() + length->size(), value);
                if (ec == std::errc() && value >= 0)
                    expectedDataLength_ = value;
            }
            delegate = delegate_.lock();
        }
    }
    if (head.status != 200) {
        finishUpdate(update, downloadError(velmo::format(
                                 "Database download failed with status code %d", head.status)));
        return;
    }
    if (delegate)
        delegate->databaseUpdateDidStart();
}

void QXDatabaseManager::handleProgress(std::uint64_t update, std::uint64_t received) {
    std::shared_ptr<QXDatabaseManagerDelegate> delegate;
    std::int64_t expected = -1;
    {
        std::lock_guard lock(stateMutex_);
        if (!updateInProgress_ || updateNumber_ != update || !responseAccepted_)
            return;
        delegate = delegate_.lock();
        expected = expectedDataLength_;
    }
    if (delegate)
        delegate->databaseUpdateHasReceivedBytes(static_cast<std::int64_t>(received), expected);
}

void QXDatabaseManager::handleCompletion(std::uint64_t update, const platform::HttpResult& result) {
    if (!isCurrentUpdate(update))
        return;
    if (!result.ok()) {
        finishUpdate(update, result.error ? fromHttpError(*result.error)
                                          : downloadError("Database download failed: "));
        return;
    }
    const platform::HttpResponse& response = *result.response;
    if (response.status != 200) {
        finishUpdate(update, downloadError(velmo::format(
                                 "Database download failed with status code %d", response.status)));
        return;
    }
    {
        std::lock_guard lock(stateMutex_);
        task_.reset();
    }
    finishDownload(update, response.body);
}

// ---- Finishing a download (main run loop) ----

void QXDatabaseManager::finishDownload(std::uint64_t update, std::string body) {
    // 1. Nothing came.
    if (body.empty()) {
        finishUpdate(update, downloadError("No data received for database"));
        return;
    }

    // 2. A gzip or zlib body is stored inflated; anything else as received.
    std::uint64_t maxInflated = 0;
    {
        std::lock_guard lock(stateMutex_);
        maxInflated = maxInflatedBytes_;
    }
    switch (inflateDownloadBody(body, maxInflated)) {
        case InflateOutcome::Inflated:
        case InflateOutcome::NotCompressed:
            break;
        case InflateOutcome::TooLarge:
            finishUpdate(update,
                         downloadError(velmo::format(
                             "Downloaded database inflates to more than %llu bytes", maxInflated)));
            return;
    }

    // 3. A fresh name in the private temporary directory.
    std::string temporary = temporaryDownloadPath(lastPathComponent(path_), currentTime());

    // 4. The body goes to the temporary file first: a broken download never
    // touches the working file.
    if (!platform::files::writeAtomically(temporary, body)) {
        QX_LOG_ERROR(velmo::format("Could not write temporary file to %@", temporary));
        finishUpdate(update, QXDatabaseManagerError::errorWithMessage(
                                 velmo::format("Could not write file to %@", temporary),
                                 QXDatabaseManagerError::kWriteFailed));
        return;
    }
    body.clear();
    body.shrink_to_fit();

    // 5. The interim database.
    auto interim = std::make_shared<QXDatabaseManager>(Passkey{}, temporary);
    if (!interim->database()) {
        std::string message =
            velmo::format("Could not open downloaded database at temporary location %@", temporary);
        QX_LOG_ERROR(message);
        interim.reset();
        removeDatabaseFile(temporary);
        finishUpdate(update, QXDatabaseManagerError::errorWithMessage(
                                 message, QXDatabaseManagerError::kInvalidDownload));
        return;
    }

    // 6. The delegate may write into the interim file (the merged configuration).
    if (auto delegate = currentDelegate(update)) {
        delegate->databaseUpdateCompletedToInterimDatabase(*interim);
    }
    // The configuration database keeps a plain rollback journal; then the
    // interim connection is closed so every write is in the file's bytes.
    if (interim->database())
        interim->executeUpdate("PRAGMA journal_mode=DELETE");
    interim->closeConnection();
    interim.reset();
    if (!isCurrentUpdate(update)) {  // cancelled from the callback
        removeDatabaseFile(temporary);
        return;
    }

    // 7. Read the file back.
    auto bytes = platform::files::read(temporary);
    removeDatabaseFile(temporary);
    if (!bytes) {
        finishUpdate(
            update, QXDatabaseManagerError::errorWithMessage(
                        velmo::format("Could not read downloaded database at temporary location %@",
                                      temporary),
                        QXDatabaseManagerError::kInvalidDownload));
        return;
    }

    // 8. Replace the working file. A journal left beside the old file must
    // not be played into the new one.
    closeConnection();
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        platform::files::remove(path_ + suffix);
    std::optional<QXError> error;
    bool written = platform::files::writeAtomically(path_, *bytes);
    bytes.reset();
    if (!written) {
        std::string message = velmo::format("Could not write database to %@", path_);
        QX_LOG_ERROR(message);
        error =
            QXDatabaseManagerError::errorWithMessage(message, QXDatabaseManagerError::kWriteFailed);
    }

    // 9. Reopen whatever file is there now (the new one, or the old one when
    // the write failed). Only a written file counts as a synchronisation.
    if (openConnection()) {
        // Device backup exclusion has no meaning on this platform.
        if (written) {
            std::lock_guard lock(stateMutex_);
            lastSync_ = Date{currentTime()};
        }
        fetchDatabaseVersion();
    } else if (!error) {
        std::string message = velmo::format("Could not open database at %@", path_);
        QX_LOG_ERROR(message);
        error =
            QXDatabaseManagerError::errorWithMessage(message, QXDatabaseManagerError::kOpenFailed);
    }
    finishUpdate(update, error);
}

}  // namespace velmo
