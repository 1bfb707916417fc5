#pragma once

// The search service: one process-wide instance with a background operation
// queue and the "CloudSearch" section of the configuration ("Endpoint",
// "UseCache", "ResultSize"), read on first use and cached.
//
//   auto operation = service->search("harbor", [&](QXContentSearchOperation& op) {
//       op.onFinished(...);   // on the main run loop
//   });
//
// The configuring function runs before the operation is queued, so the
// observer is in place before it can finish. Searches are started on the
// main thread: each takes the content database then.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Value.h"
#include "services/QXContentSearchOperation.h"

namespace velmo {

namespace platform {
class OperationQueue;
}
class WritableDatabaseManager;

class QXContentSearchService {
  public:
    // Keys of the "CloudSearch" section.
    static constexpr const char* kEndpoint = "Endpoint";
    static constexpr const char* kUseCache = "UseCache";
    static constexpr const char* kResultSize = "ResultSize";
    static constexpr std::int64_t kDefaultResultSize = 30;

    // Made on first use (thread-safe), one per application context.
    static std::shared_ptr<QXContentSearchService> sharedInstance();

    QXContentSearchService();
    ~QXContentSearchService();
    QXContentSearchService(const QXContentSearchService&) = delete;
    QXContentSearchService& operator=(const QXContentSearchService&) = delete;

    // A new operation for the query, configured, then queued.
    std::shared_ptr<QXContentSearchOperation> search(
        std::string query, const std::function<void(QXContentSearchOperation&)>& configure = {});

    // The endpoint with a scheme ("http://" put in front only when it has
    // none); empty when none is configured.
    std::string serviceURL();
    bool useCache();
    std::int64_t resultSize();
    // The application's content database (none before the start has passed
    // the update decision).
    std::shared_ptr<WritableDatabaseManager> database() const;

    // The cached section; read from the configuration store on first use.
    std::shared_ptr<const Dictionary> config();
    void setConfig(std::shared_ptr<const Dictionary> config);

    // An endpoint value with "http://" in front when it names no scheme.
    static std::string addressWithScheme(std::string_view endpoint);

    // Blocks until the queue is empty (tests and benchmarks only).
    void waitUntilAllOperationsAreFinished();

  private:
    platform::OperationQueue& queue();

    std::mutex mutex_;
    bool configLoaded_ = false;
    std::shared_ptr<const Dictionary> config_;
    std::unique_ptr<platform::OperationQueue> queue_;
};

}  // namespace velmo
