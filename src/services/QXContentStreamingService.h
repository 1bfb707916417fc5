#pragma once

// The content streaming service: newer items of a list on pull to refresh and
// older items on infinite scrolling, fetched as JSON from the configured
// service and saved into the content database. One process-wide instance
// holds the background operation queue and the "ContentStreaming" section of
// the configuration, read on first use and cached.
//
//   auto operation = service.retrieveItemsWithParameters(parameters,
//       [&](QXContentStreamingOperation& op) {
//           op.setRequestId(id);
//           op.onFinished(...);          // on the main run loop
//       });
//
// The configuring function runs before the operation is queued, so the seed
// and the observer are in place before it can run. Operations are made on
// the main thread: each takes the content database then.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "services/QXContentStreamingOperation.h"
#include "services/QXContentStreamingParameter.h"

namespace velmo {

namespace platform {
class OperationQueue;
}
class WritableDatabaseManager;

class QXContentStreamingService {
  public:
    // Keys of the "ContentStreaming" section.
    static constexpr const char* kServiceURL = "ServiceURL";
    static constexpr const char* kPullToRefreshEnabled = "PullToRefreshEnabled";
    static constexpr const char* kInfiniteScrollingEnabled = "InfiniteScrollingEnabled";

    // Made on first use (thread-safe), one per application context. The
    // queue runs on the installed platform's main loop.
    static std::shared_ptr<QXContentStreamingService> sharedInstance();

    QXContentStreamingService();
    ~QXContentStreamingService();
    QXContentStreamingService(const QXContentStreamingService&) = delete;
    QXContentStreamingService& operator=(const QXContentStreamingService&) = delete;

    // Creates an operation for the parameters, lets `configure` set it up,
    // then queues it.
    std::shared_ptr<QXContentStreamingOperation> retrieveItemsWithParameters(
        std::vector<QXContentStreamingParameter> parameters,
        const std::function<void(QXContentStreamingOperation&)>& configure = {});
    // The two halves of the above, for callers that configure in between.
    std::shared_ptr<QXContentStreamingOperation> operationWithParameters(
        std::vector<QXContentStreamingParameter> parameters);
    void start(const std::shared_ptr<QXContentStreamingOperation>& operation);

    // The configured "ServiceURL" (empty when absent: no streaming possible).
    std::string serviceUrl();
    bool isPullToRefreshEnabled();
    bool isInfiniteScrollingEnabled();
    // The application's content database, looked up on every call (none
    // before the start has passed the update decision).
    std::shared_ptr<WritableDatabaseManager> database() const;

    // The cached section; read from the configuration store on first use.
    std::shared_ptr<const Dictionary> config();
    void setConfig(std::shared_ptr<const Dictionary> config);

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
