// The media cache's deferred downloads: a bounded queue served newest first
// by one background worker.

#include <algorithm>
#include <sstream>

#include "Classes/Database/MediaCache.h"
#include "Classes/Database/MediaCacheIndex.h"
#include "platform/RunLoop.h"
#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

std::string DeferredDownload::description() const {
    std::ostringstream targetText;
    targetText << targetKey;
    return format("url => %@, target => %@, selector => %@, context => %@, dataType => %d", url,
                  targetText.str(), callback ? "callback" : "(null)",
                  context.has_value() ? context.type().name() : "(null)",
                  static_cast<int>(dataType));
}

MediaCache::~MediaCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        paused_ = true;
        queue_.clear();
        if (current_)
            current_->targetKey = nullptr;
    }
    if (worker_.joinable())
        worker_.join();
}

void MediaCache::asyncImageForURL(std::string url, const std::shared_ptr<const void>& target,
                                  DeferredDownloadCallback callback, std::any context) {
    enqueue(DeferredDownload{std::move(url), target, target.get(), std::move(callback),
                             std::move(context), DeferredDownload::DataType::Image});
}

void MediaCache::asyncDataForURL(std::string url, const std::shared_ptr<const void>& target,
                                 DeferredDownloadCallback callback, std::any context) {
    enqueue(DeferredDownload{std::move(url), target, target.get(), std::move(callback),
                             std::move(context), DeferredDownload::DataType::Data});
}

void MediaCache::enqueue(DeferredDownload download) {
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    queue_.push_back(std::move(download));
    // The oldest requests make room: they belong to rows scrolled past.
    while (queue_.size() > static_cast<std::size_t>(std::max(0, maxAsyncDownloads_)))
        queue_.pop_front();
    startWorkerLocked();
}

void MediaCache::startWorkerLocked() {
    if (workerRunning_ || paused_ || stopping_ || queue_.empty())
        return;
    // The previous worker has marked itself stopped and takes the lock no
    // more: joining it here cannot wait for us.
    if (worker_.joinable())
        worker_.join();
    workerRunning_ = true;
    // A headless run waits for the worker before it calls itself idle, so
    // what its callbacks post is there when the loop runs. Registered here,
    // before the thread exists, so no wait can miss it.
    std::optional<platform::BackgroundWork> registered;
    if (loop_)
        registered.emplace(*loop_);
    worker_ = std::thread([this, registered = std::move(registered)]() mutable {
        workerLoop();
        registered.reset();
    });
}

void MediaCache::workerLoop() {
    std::unique_lock lock(mutex_);
    workerId_ = std::this_thread::get_id();
    for (;;) {
        current_.reset();
        if (queue_.empty() || paused_ || stopping_)
            break;
        current_ = std::move(queue_.back());
        queue_.pop_back();
        const std::string key = normalizedUrl(current_->url);
        const DeferredDownload::DataType type = current_->dataType;
        lock.unlock();

        DeferredDownloadResult result;
        if (type == DeferredDownload::DataType::Image) {
            result.image = imageForNormalizedURL(key, std::nullopt, &stopping_);
            if (result.image)
                result.data = result.image->encoded;
        } else {
            result.data = dataForNormalizedURL(key, std::nullopt, &stopping_);
        }

        lock.lock();
        // Cancelled meanwhile (the key is cleared) or the target went: no call.
        std::shared_ptr<const void> target = current_->targetKey && current_->callback && !stopping_
                                                 ? current_->target.lock()
                                                 : nullptr;
        if (!target)
            continue;
        result.context = current_->context;
        DeferredDownloadCallback callback = current_->callback;
        delivering_ = current_->targetKey;
        lock.unlock();
        callback(result);
        // The last hold of the target may be this one: it goes outside the
        // lock, since letting a target go may cancel its requests.
        target.reset();
        callback = nullptr;
        lock.lock();
        delivering_ = nullptr;
        deliveryEnded_.notify_all();
    }
    workerRunning_ = false;
    workerId_ = {};
}

std::size_t MediaCache::cancelAsyncDownloadsForTarget(const void* target) {
    if (!target)
        return 0;
    std::unique_lock lock(mutex_);
    const std::size_t before = queue_.size();
    std::erase_if(queue_, [target](const DeferredDownload& d) { return d.targetKey == target; });
    const std::size_t removed = before - queue_.size();
    if (current_ && current_->targetKey == target)
        current_->targetKey = nullptr;
    // A call to this target under way on the worker ends before we answer,
    // unless it is the one asking.
    if (std::this_thread::get_id() != workerId_)
        deliveryEnded_.wait(lock, [&] { return delivering_ != target; });
    return removed;
}

int MediaCache::maxAsyncDownloads() {
    std::lock_guard lock(mutex_);
    return maxAsyncDownloads_;
}

void MediaCache::setMaxAsyncDownloads(int limit) {
    std::lock_guard lock(mutex_);
    maxAsyncDownloads_ = limit;
}

void MediaCache::pauseAsyncDownloads() {
    std::lock_guard lock(mutex_);
    paused_ = true;
}

void MediaCache::startAsyncDownloads() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    startWorkerLocked();
}

std::size_t MediaCache::queuedDownloadCount() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool MediaCache::isWorkerRunning() {
    std::lock_guard lock(mutex_);
    return workerRunning_;
}

DeferredDownloadCallback MediaCache::deliverOnMainLoop(const std::shared_ptr<const void>& target,
                                                       DeferredDownloadCallback callback) {
    platform::RunLoop* loop = loop_;
    std::weak_ptr<const void> weakTarget = target;
    return [loop, weakTarget, callback = std::move(callback)](const DeferredDownloadResult& r) {
        if (!loop)
            return;
        loop->post([weakTarget, callback, r] {
            if (weakTarget.lock())
                callback(r);
        });
    };
}

}  // namespace velmo
