// The configuration database download: starting and cancelling an update,
// and the HTTP client's callbacks on the main run loop. What happens to the
// body once it is complete is in QXDatabaseManagerReplacement.cpp.

#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/Http.h"
#include "platform/Platform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/QXDownloadBody.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// Keeps the HTTP client's code and description under the HTTP domain; the last field is left
// empty.
QXError fromHttpError(const platform::HttpError& error) {
    return QXError{std::string(QXDatabaseManagerError::kHttpDomain), error.code, error.description,
                   std::nullopt};
}

// Falls back to the fixed agent without a platform or when either bundle value is empty; otherwise
// "name version".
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

// ---- Starting and cancelling ----

void QXDatabaseManager::reportUpdateInProgress(QXError* error) {
    // A null error pointer is allowed; the caller still answers false.
    if (error) {
        *error = QXDatabaseManagerError::errorWithMessage(
            "Another update operation is already in progress",
            QXDatabaseManagerError::kUpdateInProgress);
    }
}

bool QXDatabaseManager::updateWithUrl(const std::string& url, bool force,
                                      const std::shared_ptr<QXDatabaseManagerDelegate>& delegate,
                                      QXError* error) {
    {
        std::lock_guard lock(stateMutex_);
        // Checked before freshness, so a running update always reports error 11 instead of a
        // silent false.
        if (updateInProgress_) {
            reportUpdateInProgress(error);
            return false;
        }
    }
    // Not forced and fresh: nothing starts and the error out is left untouched.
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
        // Checked again and claimed in one locked block, so two callers cannot both start; the
        // number taken identifies this update's callbacks.
        if (updateInProgress_) {
            reportUpdateInProgress(error);
            return false;
        }
        updateInProgress_ = true;
        update = ++updateNumber_;
        delegate_ = delegate;
        updateCancelled_ = std::make_shared<std::atomic<bool>>(false);
        // Stays -1 until a 200 answer announces a length.
        expectedDataLength_ = -1;
        responseAccepted_ = false;
        request.maxBodyBytes = maxDownloadBytes_;
        updateUrl_ = url;
    }
    // Resets only if the update is still this one, since a cancel in between already reset it;
    // every failure below reports the same download error.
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
    // A large file on a slow line: the whole exchange may take a while, as
    // long as bytes keep coming (the client fails a stalled transfer).
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    // The body goes straight to a file in the private temporary directory:
    // the main loop never holds or copies it.
    const std::string bodyPath = temporaryDownloadPath(
        platform::current().directories().temporary(),
        std::filesystem::path(path_).filename().string() + "-body", currentTime());
    // The body file's name comes from the working file's name plus "-body" and the current time.
    request.bodyFile = bodyPath;

    // weak_from_this is empty when no shared_ptr owns the manager; then no callback could reach
    // it, so the update fails.
    std::weak_ptr<QXDatabaseManager> weakSelf = weak_from_this();
    if (weakSelf.expired())
        return fail();
    platform::HttpCallbacks callbacks;
    // Each callback carries this update's number and holds the manager weakly, so a destroyed
    // manager or a newer update drops it.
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
    // A cancel may have reset the update while the lock was released; the task is then cancelled
    // and not stored, yet true is returned since a download was started.
    if (updateNumber_ != update) {
        // Cancelled while the request was being made.
        task->cancel();
        return true;
    }
    task_ = std::move(task);
    // Recorded only now, so from here resetLocked and the destructor remove the body file.
    bodyPath_ = bodyPath;
    return true;
}

std::optional<QXError> QXDatabaseManager::cancelUpdate() {
    std::lock_guard lock(stateMutex_);
    if (!updateInProgress_)
        return std::nullopt;
    // Resets without telling the delegate, unlike finishUpdate.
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
        // Only a 200 answer is accepted; any other status ends the update below, with the status
        // in the message.
        if (head.status == 200) {
            responseAccepted_ = true;
            expectedDataLength_ = -1;
            if (auto length = head.header("Content-Length")) {
                std::int64_t value = -1;
                // Example: "1048576" gives 1048576; "abc" or "-5" leaves -1; characters after the
                // leading digits are not checked, so "12x" gives 12.
                auto [end, ec] =
                    std::from_chars(length->data(), length->data() + length->size(), value);
                if (ec == std::errc() && value >= 0)
                    expectedDataLength_ = value;
            }
            // The delegate is taken under the lock but called after it is released, so it may call
            // back into the manager.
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
        // Progress before the 200 answer is dropped, so hasReceivedBytes never comes before
        // didStart.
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
    // The client's own error is preferred; without one a generic download error is used.
    if (!result.ok()) {
        finishUpdate(update, result.error ? fromHttpError(*result.error)
                                          : downloadError("Database download failed: "));
        return;
    }
    const platform::HttpResponse& response = *result.response;
    // The final response's status is checked again before the body is used.
    if (response.status != 200) {
        finishUpdate(update, downloadError(velmo::format(
                                 "Database download failed with status code %d", response.status)));
        return;
    }
    std::string bodyPath;
    {
        std::lock_guard lock(stateMutex_);
        // Emptying bodyPath_ keeps resetLocked from deleting the file, which finishDownload now
        // owns.
        task_.reset();
        bodyPath = std::exchange(bodyPath_, {});
    }
    finishDownload(update, std::move(bodyPath));
}

}  // namespace velmo
