#pragma once

// Downloaded pictures and other small resources (thumbnails, gallery and
// video preview images, cached search answers) kept on disk in the caches
// directory ("mediacache"), keyed by their address, with the time each was
// fetched. Nothing is evicted: an entry stays until it is replaced or the
// cache is cleared. The index is described in MediaCacheIndex.h.
//
// Two ways to ask:
//
// - Synchronously, from any thread but the main loop's when the resource
//   may be missing (a fetch blocks its caller, at most kFetchTimeoutSeconds):
//       auto bytes = MediaCache::instance()->dataForURL(url, 600);
//   A missing or too old resource is fetched; a fetch that fails (no
//   answer, or any status but 2xx) answers the stale copy when there is one.
//   haveImageForURL() answers without fetching.
//
// - Asynchronously: the request joins a queue worked by one background
//   thread, newest first; past maxAsyncDownloads the oldest requests are
//   dropped without a callback. The callback runs on the worker's thread,
//   outside the cache's lock (it may queue or cancel), and never after
//   cancelAsyncDownloadsForTarget() for its target has returned, nor once
//   the target is gone (targets are held weakly):
//       cache->asyncImageForURL(url, self, [](const DeferredDownloadResult& r) {...});
//   deliverOnMainLoop() wraps a callback so it runs on the main loop,
//   dropped there when the target went or was cancelled meanwhile.
//
// Every operation is thread-safe: one lock guards the index, the queue and
// the flags; files are read and fetches made outside it.

#include <any>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Image.h"

namespace velmo {

namespace platform {
class HttpClient;
class RunLoop;
}  // namespace platform
class MediaCacheIndex;

// What a deferred download's callback receives.
struct DeferredDownloadResult {
    std::any context;
    // The bytes (for an image, its encoded bytes); null when the fetch failed.
    std::shared_ptr<const std::string> data;
    // The decoded image, for image requests that succeeded.
    std::optional<platform::Image> image;
};

using DeferredDownloadCallback = std::function<void(const DeferredDownloadResult&)>;

// One queued request.
struct DeferredDownload {
    enum class DataType { Data = 1, Image = 2 };

    std::string url;
    std::weak_ptr<const void> target;
    const void* targetKey = nullptr;  // identity for cancellation
    DeferredDownloadCallback callback;
    std::any context;
    DataType dataType = DataType::Data;

    // "url => %@, target => %@, selector => %@, context => %@, dataType => %d"
    std::string description() const;
};

class MediaCache {
  public:
    static constexpr const char* kDirectoryName = "mediacache";
    static constexpr char kFileNameFormat[] = "%d.image";
    static constexpr int kDefaultMaxAsyncDownloads = 20;
    static constexpr double kFetchTimeoutSeconds = 20;
    static constexpr std::uint64_t kMaxResourceBytes = 16ull * 1024 * 1024;

    // The application's cache in "<caches>/mediacache", made on first use.
    static std::shared_ptr<MediaCache> instance();

    // A cache in the directory (made when missing). It fetches through the
    // installed platform's HTTP client and reads its clock when there is
    // one; otherwise nothing is fetched and the system clock is used.
    explicit MediaCache(std::string directory);
    // Stops the worker: a fetch under way ends at once, no callback runs.
    ~MediaCache();
    MediaCache(const MediaCache&) = delete;
    MediaCache& operator=(const MediaCache&) = delete;

    // The key of an address: percent-escapes removed, then added again, so
    // an address and its escaped form share one entry.
    static std::string normalizedUrl(std::string_view url);

    // ---- Synchronous ----
    // An entry exists and, with an age, was fetched less than that many
    // seconds ago.
    bool haveImageForURL(std::string_view url, std::optional<double> noOlderThan = {});
    // The bytes: cached and fresh, else fetched (and stored), else the
    // stale copy, else null.
    std::shared_ptr<const std::string> dataForURL(std::string_view url,
                                                  std::optional<double> noOlderThan = {});
    // The bytes above as an image; bytes that do not decode drop the entry.
    std::optional<platform::Image> imageForURL(std::string_view url,
                                               std::optional<double> noOlderThan = {});
    // The entry's file when it exists.
    std::optional<std::string> cachedMediaPathForURL(std::string_view url);
    // Replaces the entry; null removes it (and its file).
    void setData(const std::string* data, std::string_view url);
    void setData(std::string_view data, std::string_view url) {
        const std::string copy(data);
        setData(&copy, url);
    }
    // Forgets every entry and restarts the file numbers; files stay until
    // overwritten.
    void clearCache();
    // Entries in the index.
    std::size_t entryCount();

    // ---- Asynchronous ----
    void asyncImageForURL(std::string url, const std::shared_ptr<const void>& target,
                          DeferredDownloadCallback callback, std::any context = {});
    void asyncDataForURL(std::string url, const std::shared_ptr<const void>& target,
                         DeferredDownloadCallback callback, std::any context = {});
    // Removes the target's queued requests (answers how many) and stops a
    // callback to it from the request under way. Called from another thread
    // while the worker is calling that target back, it waits for the call
    // to end.
    std::size_t cancelAsyncDownloadsForTarget(const void* target);
    std::size_t cancelAsyncDownloadsForTarget(const std::shared_ptr<const void>& target) {
        return cancelAsyncDownloadsForTarget(target.get());
    }
    int maxAsyncDownloads();
    void setMaxAsyncDownloads(int limit);
    // The worker stops after its current request / starts again.
    void pauseAsyncDownloads();
    void startAsyncDownloads();
    std::size_t queuedDownloadCount();
    bool isWorkerRunning();

    // A callback that hands the result to the main loop, where it runs only
    // if the target is still alive then (a target cancels by going).
    DeferredDownloadCallback deliverOnMainLoop(const std::shared_ptr<const void>& target,
                                               DeferredDownloadCallback callback);

  private:
    // Reads the index on first use; call with the lock held.
    MediaCacheIndex& indexLocked();
    double now() const;
    std::optional<std::string> fetch(const std::string& url, const std::atomic<bool>* stop);
    std::shared_ptr<const std::string> dataForNormalizedURL(const std::string& key,
                                                            std::optional<double> noOlderThan,
                                                            const std::atomic<bool>* stop);
    std::optional<platform::Image> imageForNormalizedURL(const std::string& key,
                                                         std::optional<double> noOlderThan,
                                                         const std::atomic<bool>* stop);
    void storeLocked(const std::string& key, const std::string* data);
    void enqueue(DeferredDownload download);
    void startWorkerLocked();
    void workerLoop();

    const std::string directory_;
    platform::RunLoop* loop_ = nullptr;
    platform::HttpClient* http_ = nullptr;

    std::mutex mutex_;
    std::unique_ptr<MediaCacheIndex> index_;  // null until first use
    std::deque<DeferredDownload> queue_;
    std::optional<DeferredDownload> current_;
    int maxAsyncDownloads_ = kDefaultMaxAsyncDownloads;
    bool paused_ = false;
    bool workerRunning_ = false;
    // The worker is calling this target back, outside the lock.
    const void* delivering_ = nullptr;
    std::condition_variable deliveryEnded_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
    std::thread::id workerId_;
};

}  // namespace velmo
