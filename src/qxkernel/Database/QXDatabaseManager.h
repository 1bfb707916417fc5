#pragma once

// One SQLite database file: opens it, answers plain queries and updates,
// says whether it holds usable data, reads and writes the configuration row,
// knows its schema version and the time of its last synchronisation, and can
// replace the whole file by a newer copy downloaded over HTTP.
//
// The download keeps the working file safe: the body is written to a
// temporary file in the process's private temporary directory, opened there
// as an interim database (which the delegate may write into, for example to
// merge the configuration), read back and only then written over the working
// file atomically. The body streams to a file of its own; the heavy steps
// (reading it, inflating, writing, opening, reading back) run on the
// manager's worker thread so the main loop keeps turning; download callbacks
// run on the main run loop.
//
// Managers are shared objects (created through initWithName / initWithPath):
// the download's callbacks hold them weakly, so a manager that is gone
// simply stops hearing about its download.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"
#include "qxkernel/Database/QXDatabaseManagerError.h"
#include "qxkernel/Database/SQLConnection.h"

namespace velmo {

namespace platform {
class HttpTask;
class OperationQueue;
struct HttpResponse;
struct HttpResult;
}  // namespace platform

class QXDatabaseManager;

// Receives the update callbacks, on the main thread, in this order during one
// update (a downloaded file passes checkDownloadedDatabase before the interim
// callback; a refused one ends the update with error 20): didStart (once the answer's status is
// 200), hasReceivedBytes after each piece of the body, completedToInterimDatabase (before the
// downloaded file replaces the working file), and exactly one didFinishWithError at the end. A
// cancelled update calls none of them.
class QXDatabaseManagerDelegate {
  public:
    virtual ~QXDatabaseManagerDelegate() = default;
    virtual void databaseUpdateDidStart() {}
    // Bytes received so far and the announced length (-1 when none was announced).
    virtual void databaseUpdateHasReceivedBytes(std::int64_t /*received*/,
                                                std::int64_t /*expected*/) {}
    // The interim manager is only valid during the call: its connection is
    // closed as soon as the call returns, and its file is read back then.
    virtual void databaseUpdateCompletedToInterimDatabase(QXDatabaseManager& /*interim*/) {}
    // None on success.
    virtual void databaseUpdateDidFinishWithError(const std::optional<QXError>& /*error*/) {}
};

class QXDatabaseManager : public std::enable_shared_from_this<QXDatabaseManager> {
  protected:
    // Only the class and its subclasses construct managers (always shared).
    struct Passkey {
        explicit Passkey() = default;
    };

  public:
    // Generous bounds for a downloaded body and for what it inflates to.
    static constexpr std::uint64_t kDefaultMaxDownloadBytes = 256ull * 1024 * 1024;
    static constexpr std::uint64_t kDefaultMaxInflatedBytes = 1024ull * 1024 * 1024;
    // A slow but moving download has this long; one that receives nothing
    // fails sooner (the HTTP client's stall limit, 30 s).
    static constexpr double kDownloadTimeoutSeconds = 600;

    // The file of that name with the type "db" in the documents directory.
    static std::shared_ptr<QXDatabaseManager> initWithName(const std::string& name);
    // The file at that path. Creation never fails: a missing or unreadable
    // file gives a manager without a connection.
    static std::shared_ptr<QXDatabaseManager> initWithPath(const std::string& path);
    // Documents directory + name + ".db".
    static std::string pathForName(const std::string& name);

    QXDatabaseManager(Passkey, std::string path);
    virtual ~QXDatabaseManager();
    QXDatabaseManager(const QXDatabaseManager&) = delete;
    QXDatabaseManager& operator=(const QXDatabaseManager&) = delete;

    const std::string& path() const { return path_; }
    // "settings_ipad" on a tablet, "settings" otherwise.
    const std::string& settingsRow() const { return settingsRow_; }
    // The open connection; none when the file is missing or failed to open
    // (and while a downloaded file replaces the working one).
    std::shared_ptr<SQLConnection> database() const;

    // ---- Statements (errors are logged as "Database error %d: %@") ----
    bool executeUpdate(std::string_view sql, const std::vector<Value>& arguments = {});
    bool executeUpdate(std::string_view sql, const Dictionary& namedArguments);
    // The caller closes the cursor (or lets it go); none on failure.
    std::unique_ptr<SQLResultSet> executeQuery(std::string_view sql,
                                               const std::vector<Value>& arguments = {});
    std::unique_ptr<SQLResultSet> executeQuery(std::string_view sql,
                                               const Dictionary& namedArguments);

    // ---- Validity ----
    // The configuration row exists and content_items has a row.
    virtual bool isValid();
    bool isConfigDataValid();
    bool isContentItemsValid();
    // At least one row in the table. Only the tables of our schemas are
    // accepted ("content_items", "content_item_details", "schema_version",
    // "blobs"); any other name answers false.
    bool tableHasRows(std::string_view table);
    // The first row's "ArticleCount" is above 0.
    bool isValidUsingQuery(std::string_view sql);

    // ---- Configuration row ----
    std::optional<Bytes> retrieveConfiguration();
    bool persistConfiguration(const Bytes& data);

    // ---- Version and freshness ----
    void fetchDatabaseVersion();
    std::int64_t version() const;
    // The file's modification date when the manager was made, the time of
    // the last successful download after one.
    std::optional<Date> lastSync() const;
    std::int64_t syncPeriod() const;
    void setSyncPeriod(std::int64_t seconds);
    bool isDataFresh() const;

    // ---- Download ----
    // Starts a download when forced or when the data is not fresh; answers
    // true when one was started. Another update running gives error 11 in
    // the error out. The delegate is held (weakly) while the update runs.
    bool updateWithUrl(const std::string& url, bool force,
                       const std::shared_ptr<QXDatabaseManagerDelegate>& delegate,
                       QXError* error = nullptr);
    // The cancellation error (code 12) when an update was running, none
    // otherwise. The delegate is not told.
    std::optional<QXError> cancelUpdate();
    bool updateInProgress() const;
    std::shared_ptr<QXDatabaseManagerDelegate> delegate() const;
    // The running download's announced length (-1 when none), 0 when idle.
    std::int64_t expectedDataLength() const;

    void setMaxDownloadBytes(std::uint64_t bytes);
    void setMaxInflatedBytes(std::uint64_t bytes);

    // The fraction of a download for a progress display: clamped to 0..1,
    // none when no length was announced.
    static std::optional<double> progressFraction(std::int64_t received, std::int64_t expected);

    // Copies the column's text into the dictionary under the column name,
    // when the column is not NULL.
    static void copyFromResults(const SQLResultSet& results, Dictionary& dictionary,
                                const std::string& column);

  protected:
    // Replaces the open connection by a fresh one on the path; false (and no
    // connection) when the file is missing or does not open.
    bool openConnection();
    void closeConnection();

    // Runs `work` on the manager's worker thread (one thread, made on first
    // use; work runs in the order given), then `done` on the main run loop.
    // Registered with the run loop meanwhile, so a headless run waits for it.
    // Main thread only. Neither function may hold the manager strongly (the
    // manager waits for its worker when it goes): hold it weakly.
    void runOnWorker(std::function<void()> work, std::function<void()> done = {});

  private:
    // One download's way from the body to the staged replacement file,
    // handed between the worker and the main loop (QXDatabaseManagerReplacement.cpp).
    struct DownloadJob;

    std::shared_ptr<SQLConnection> connectionSnapshot() const;
    // The main run loop's clock when a platform is installed, else the system clock.
    static double currentTime();
    static QXError downloadError(std::string message);
    // Fills `error` (when given) with "an update is already in progress".
    static void reportUpdateInProgress(QXError* error);

    // Download steps (main thread). Each answers with the update's number so
    // late callbacks of an earlier update are told apart and dropped.
    bool startDownload(const std::string& url,
                       const std::shared_ptr<QXDatabaseManagerDelegate>& delegate, QXError* error);
    void handleResponse(std::uint64_t update, const platform::HttpResponse& head);
    void handleProgress(std::uint64_t update, std::uint64_t received);
    void handleCompletion(std::uint64_t update, const platform::HttpResult& result);
    // The body is in the file at bodyPath (the HTTP client streamed it there).
    void finishDownload(std::uint64_t update, std::string bodyPath);
    // Runs one worker half of the job, then its main-thread half `next`; a
    // manager gone meanwhile only cleans up.
    void runJobStep(const std::shared_ptr<DownloadJob>& job, void (*work)(DownloadJob&),
                    void (QXDatabaseManager::*next)(const std::shared_ptr<DownloadJob>&));
    // False, after abandoning or finishing the update, when the job no longer
    // counts or its worker half failed.
    bool jobGoesOn(const std::shared_ptr<DownloadJob>& job);
    // Main-thread halves of finishing, after each worker step.
    void interimReady(const std::shared_ptr<DownloadJob>& job);
    void replacementReady(const std::shared_ptr<DownloadJob>& job);
    // Worker halves: inflate into and open the interim database; close it
    // and move its file beside the working file.
    static void prepareInterim(DownloadJob& job);
    static void stageReplacement(DownloadJob& job);
    // Drops what a cancelled or failed job left behind (any thread).
    static void discardFiles(DownloadJob& job);
    // Hands a job that no longer counts to the worker to be cleaned up.
    void abandon(const std::shared_ptr<DownloadJob>& job);
    // Ends the update and tells its delegate (if still there) how it ended.
    void finishUpdate(std::uint64_t update, const std::optional<QXError>& error);
    bool isCurrentUpdate(std::uint64_t update) const;
    std::shared_ptr<QXDatabaseManagerDelegate> currentDelegate(std::uint64_t update) const;
    // Ends the running update without telling anyone; answers its delegate.
    std::shared_ptr<QXDatabaseManagerDelegate> resetLocked();

    std::string path_;
    std::string settingsRow_;

    mutable std::mutex connectionMutex_;
    std::shared_ptr<SQLConnection> database_;

    mutable std::mutex stateMutex_;
    std::optional<Date> lastSync_;
    std::int64_t syncPeriod_ = 0;
    std::int64_t version_ = 0;
    std::uint64_t maxDownloadBytes_ = kDefaultMaxDownloadBytes;
    std::uint64_t maxInflatedBytes_ = kDefaultMaxInflatedBytes;

    // The running update, if any.
    bool updateInProgress_ = false;
    std::uint64_t updateNumber_ = 0;
    std::weak_ptr<QXDatabaseManagerDelegate> delegate_;
    std::string updateUrl_;  // for the log line of a failure
    std::shared_ptr<platform::HttpTask> task_;
    std::int64_t expectedDataLength_ = 0;
    bool responseAccepted_ = false;
    // Turned true when the update ends early (cancelled, or the manager
    // goes); the worker's steps watch it. A new one for each update.
    std::shared_ptr<std::atomic<bool>> updateCancelled_;
    // The file the running download's body streams to, until the finishing
    // steps take it over; removed when the update ends before that.
    std::string bodyPath_;

    // Made on first use, on the main thread; emptied first when the manager goes.
    std::unique_ptr<platform::OperationQueue> worker_;
};

}  // namespace velmo
