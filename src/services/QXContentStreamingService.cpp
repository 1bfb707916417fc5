/*
 * Holds the process-wide streaming service. Operations are made with the current service address
 * and database, optionally configured by the caller, then added to a queue created on first use
 * that runs up to kConcurrentRequests at once. The "ContentStreaming" section is read once under
 * the mutex and cached. setConfig replaces it and marks it loaded, so config() never reads the
 * store afterwards. The same mutex guards the queue's creation.
 */
#include "services/QXContentStreamingService.h"

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/AppContext.h"
#include "platform/OperationQueue.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

namespace {

// Several requests may run at once (a pull and an infinite scroll of two
// lists).
constexpr int kConcurrentRequests = 4;

}  // namespace

std::shared_ptr<QXContentStreamingService> QXContentStreamingService::sharedInstance() {
    // The queue cancels and joins its threads when the context lets go.
    return platform::AppContext::current().shared<QXContentStreamingService>();
}

QXContentStreamingService::QXContentStreamingService() = default;
QXContentStreamingService::~QXContentStreamingService() = default;

platform::OperationQueue& QXContentStreamingService::queue() {
    std::lock_guard lock(mutex_);
    // Created under the mutex, so concurrent first callers share one queue.
    if (!queue_) {
        queue_ = std::make_unique<platform::OperationQueue>(
            platform::mainLoop(), "ContentStreaming", kConcurrentRequests);
    }
    return *queue_;
}

std::shared_ptr<QXContentStreamingOperation> QXContentStreamingService::operationWithParameters(
    std::vector<QXContentStreamingParameter> parameters) {
    // The address and database are read now, on the calling thread; a later config change does not
    // reach an operation already made.
    return std::make_shared<QXContentStreamingOperation>(std::move(parameters), serviceUrl(),
                                                         database());
}

void QXContentStreamingService::start(
    const std::shared_ptr<QXContentStreamingOperation>& operation) {
    // A null operation is ignored.
    if (operation)
        queue().addOperation(operation);
}

std::shared_ptr<QXContentStreamingOperation> QXContentStreamingService::retrieveItemsWithParameters(
    std::vector<QXContentStreamingParameter> parameters,
    const std::function<void(QXContentStreamingOperation&)>& configure) {
    auto operation = operationWithParameters(std::move(parameters));
    if (configure)
        configure(*operation);
    start(operation);
    return operation;
}

std::shared_ptr<const Dictionary> QXContentStreamingService::config() {
    std::lock_guard lock(mutex_);
    // configLoaded_ is kept apart from config_, so a missing section (null) is cached too and not
    // looked up again.
    if (!configLoaded_) {
        config_ = QXConfigManager::dictionaryForKey(config::kContentStreaming);
        configLoaded_ = true;
    }
    return config_;
}

void QXContentStreamingService::setConfig(std::shared_ptr<const Dictionary> config) {
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
    configLoaded_ = true;
}

std::string QXContentStreamingService::serviceUrl() {
    auto section = config();
    // A missing section gives an empty address, which makes an operation end without a request.
    return section ? section->get(kServiceURL).stringOr("") : std::string();
}

bool QXContentStreamingService::isPullToRefreshEnabled() {
    auto section = config();
    // A missing section means disabled; the same holds for infinite scrolling.
    return section && section->get(kPullToRefreshEnabled).boolValue();
}

bool QXContentStreamingService::isInfiniteScrollingEnabled() {
    auto section = config();
    return section && section->get(kInfiniteScrollingEnabled).boolValue();
}

std::shared_ptr<WritableDatabaseManager> QXContentStreamingService::database() const {
    auto delegate = ApplicationServices::shared();
    // None while ApplicationServices has no shared instance.
    return delegate ? delegate->database() : nullptr;
}

void QXContentStreamingService::waitUntilAllOperationsAreFinished() {
    // Creates the queue if none exists yet, so this returns at once when nothing was ever queued.
    queue().waitUntilAllOperationsAreFinished();
}

}  // namespace velmo
