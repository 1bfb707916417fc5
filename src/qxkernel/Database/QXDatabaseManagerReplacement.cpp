// Finishing a configuration database download: the complete body becomes
// the working file. The heavy steps run on the manager's worker thread, the
// delegate's callbacks and the swap of the working file on the main run loop:
//
//   worker  inflate the body's file a slice at a time into the temporary file
//           (or copy it as received), open it as the interim database and
//           check it (checkDownloadedDatabase)
//   main    databaseUpdateCompletedToInterimDatabase
//   worker  close the interim database, move the file beside the working
//           file (staged)
//   main    close the working connection, rename the staged file over the
//           working file, reopen, databaseUpdateDidFinishWithError
//
// A cancelled update (or a manager that goes) stops at the next check, and
// whatever it wrote is removed; the working file is only ever replaced by a
// complete staged file, in one rename.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/Files.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/QXDownloadBody.h"
#include "qxkernel/Database/QXDownloadedDatabaseCheck.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

// The file with SQLite's side files, which belong to it and must go with it.
void removeDatabaseFile(const std::string& path) {
    platform::files::remove(path);
    for (const char* suffix : kSideFiles)
        platform::files::remove(path + suffix);
}

// A name beside the working file that no other download of this process
// uses (managers of the same file count their updates separately).
std::string stagingPathFor(const std::string& path) {
    static std::atomic<std::uint64_t> sequence{0};
    return velmo::format("%@.download-%llu", path, ++sequence);
}

}  // namespace

struct QXDatabaseManager::DownloadJob {
    std::uint64_t update = 0;
    std::shared_ptr<std::atomic<bool>> cancelled;

    // Given on the main thread before the first step.
    std::string bodyPath;
    std::uint64_t maxInflatedBytes = 0;
    std::string temporaryDirectory;
    std::string baseName;
    double startedAt = 0;
    // Beside the working file, so the swap is a rename on one disk.
    std::string stagingPath;

    // Filled in by the steps; emptied as files go away.
    std::string temporaryPath;
    std::shared_ptr<QXDatabaseManager> interim;
    bool staged = false;
    std::optional<QXError> error;

    bool isCancelled() const { return cancelled->load(); }
};

// ---- Main run loop ----

void QXDatabaseManager::finishDownload(std::uint64_t update, std::string bodyPath) {
    auto job = std::make_shared<DownloadJob>();
    job->update = update;
    job->bodyPath = std::move(bodyPath);
    {
        std::lock_guard lock(stateMutex_);
        if (!updateCancelled_) {
            platform::files::remove(job->bodyPath);
            return;  // the update has ended
        }
        job->cancelled = updateCancelled_;
        job->maxInflatedBytes = maxInflatedBytes_;
    }
    job->temporaryDirectory = platform::current().directories().temporary();
    job->baseName = std::filesystem::path(path_).filename().string();
    job->startedAt = currentTime();
    job->stagingPath = stagingPathFor(path_);

    runJobStep(job, prepareInterim, &QXDatabaseManager::interimReady);
}

void QXDatabaseManager::runJobStep(
    const std::shared_ptr<DownloadJob>& job, void (*work)(DownloadJob&),
    void (QXDatabaseManager::*next)(const std::shared_ptr<DownloadJob>&)) {
    std::weak_ptr<QXDatabaseManager> weakSelf = weak_from_this();
    runOnWorker([job, work] { work(*job); },
                [weakSelf, job, next] {
                    if (auto self = weakSelf.lock())
                        (self.get()->*next)(job);
                    else
                        discardFiles(*job);
                });
}

bool QXDatabaseManager::jobGoesOn(const std::shared_ptr<DownloadJob>& job) {
    if (!isCurrentUpdate(job->update)) {
        abandon(job);
        return false;
    }
    if (job->error) {
        finishUpdate(job->update, job->error);
        return false;
    }
    return true;
}

void QXDatabaseManager::interimReady(const std::shared_ptr<DownloadJob>& job) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!jobGoesOn(job))
        return;

    // 6. The delegate may write into the interim file (the merged configuration).
    if (auto delegate = currentDelegate(job->update))
        delegate->databaseUpdateCompletedToInterimDatabase(*job->interim);
    // Cancelled from the callback or not, the worker closes the interim
    // database next; a cancelled job then only cleans up.
    runJobStep(job, stageReplacement, &QXDatabaseManager::replacementReady);
}

void QXDatabaseManager::replacementReady(const std::shared_ptr<DownloadJob>& job) {
    VELMO_ASSERT_MAIN_THREAD();
    if (!jobGoesOn(job))
        return;

    // 8. Replace the working file. A journal left beside the old file must
    // not be played into the new one.
    closeConnection();
    for (const char* suffix : kSideFiles)
        platform::files::remove(path_ + suffix);
    std::optional<QXError> error;
    bool written = job->staged && std::rename(job->stagingPath.c_str(), path_.c_str()) == 0;
    if (!written) {
        platform::files::remove(job->stagingPath);
        std::string message = velmo::format("Could not write database to %@", path_);
        QX_LOG_ERROR(message);
        error =
            QXDatabaseManagerError::errorWithMessage(message, QXDatabaseManagerError::kWriteFailed);
    }
    job->staged = false;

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
    finishUpdate(job->update, error);
}

void QXDatabaseManager::abandon(const std::shared_ptr<DownloadJob>& job) {
    runOnWorker([job] { discardFiles(*job); });
}

// ---- Worker thread ----

void QXDatabaseManager::prepareInterim(DownloadJob& job) {
    // 1. Nothing came.
    const auto received = platform::files::size(job.bodyPath);
    if (!received || *received == 0) {
        platform::files::remove(job.bodyPath);
        job.bodyPath.clear();
        job.error = downloadError("No data received for database");
        return;
    }

    // 2. A fresh name in the private temporary directory.
    std::string temporary =
        temporaryDownloadPath(job.temporaryDirectory, job.baseName, job.startedAt);

    // 3. The body goes to the temporary file first, inflated when it is a
    // gzip or zlib stream, else as received: a broken download never
    // touches the working file.
    const InflateOutcome outcome =
        writeDownloadedDatabase(job.bodyPath, temporary, job.maxInflatedBytes, job.cancelled.get());
    platform::files::remove(job.bodyPath);
    job.bodyPath.clear();
    switch (outcome) {
        case InflateOutcome::Inflated:
        case InflateOutcome::NotCompressed:
            break;
        case InflateOutcome::Cancelled:
            return;
        case InflateOutcome::TooLarge:
            job.error = downloadError(velmo::format(
                "Downloaded database inflates to more than %llu bytes", job.maxInflatedBytes));
            return;
        case InflateOutcome::Unwritable:
            QX_LOG_ERROR(velmo::format("Could not write temporary file to %@", temporary));
            job.error = QXDatabaseManagerError::errorWithMessage(
                velmo::format("Could not write file to %@", temporary),
                QXDatabaseManagerError::kWriteFailed);
            return;
    }
    job.temporaryPath = temporary;
    if (job.isCancelled()) {
        discardFiles(job);
        return;
    }

    // 5. The interim database.
    auto interim = std::make_shared<QXDatabaseManager>(Passkey{}, temporary);
    if (!interim->database()) {
        std::string message =
            velmo::format("Could not open downloaded database at temporary location %@", temporary);
        QX_LOG_ERROR(message);
        interim.reset();
        discardFiles(job);
        job.error = QXDatabaseManagerError::errorWithMessage(
            message, QXDatabaseManagerError::kInvalidDownload);
        return;
    }
    // Outside input: only a file of the expected shape, with content,
    // may go on to the merge and replace the working copy.
    if (auto reason = checkDownloadedDatabase(temporary)) {
        interim.reset();
        discardFiles(job);
        job.error = QXDatabaseManagerError::errorWithMessage(
            velmo::format("Downloaded database refused: %@", *reason),
            QXDatabaseManagerError::kInvalidDownload);
        return;
    }
    job.interim = std::move(interim);
    if (job.isCancelled())
        discardFiles(job);
}

void QXDatabaseManager::stageReplacement(DownloadJob& job) {
    // The configuration database keeps a plain rollback journal; then the
    // interim connection is closed so every write is in the file's bytes.
    if (job.interim) {
        if (!job.isCancelled() && job.interim->database())
            job.interim->executeUpdate("PRAGMA journal_mode=DELETE");
        job.interim->closeConnection();
        job.interim.reset();
    }
    if (job.isCancelled()) {
        discardFiles(job);
        return;
    }

    // 7. The file itself moves beside the working file (a rename on one
    // disk, else a copy), on the disk before it counts; the main loop then
    // renames it over the working file.
    std::string temporary = std::move(job.temporaryPath);
    job.temporaryPath.clear();
    if (!platform::files::exists(temporary)) {
        job.error = QXDatabaseManagerError::errorWithMessage(
            velmo::format("Could not read downloaded database at temporary location %@", temporary),
            QXDatabaseManagerError::kInvalidDownload);
        return;
    }
    job.staged =
        platform::files::syncFile(temporary) && platform::files::move(temporary, job.stagingPath);
    removeDatabaseFile(temporary);
    if (!job.staged)
        platform::files::remove(job.stagingPath);
    if (job.isCancelled())
        discardFiles(job);
}

void QXDatabaseManager::discardFiles(DownloadJob& job) {
    if (!job.bodyPath.empty()) {
        platform::files::remove(job.bodyPath);
        job.bodyPath.clear();
    }
    if (job.interim) {
        job.interim->closeConnection();
        job.interim.reset();
    }
    if (!job.temporaryPath.empty()) {
        removeDatabaseFile(job.temporaryPath);
        job.temporaryPath.clear();
    }
    if (!job.stagingPath.empty())
        platform::files::remove(job.stagingPath);
    job.staged = false;
}

}  // namespace velmo
