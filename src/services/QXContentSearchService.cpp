/*
 * Owns the lazily made operation queue and the cached "CloudSearch" section, both guarded by one
 * mutex. search reads the endpoint, the cache flag and the result size at call time and fixes them
 * in the new operation. A later setConfig therefore affects only later searches. The configuring
 * function runs before queueing.
 */
#include "services/QXContentSearchService.h"

#include <cctype>

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/MediaCache.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/AppContext.h"
#include "platform/OperationQueue.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

std::shared_ptr<QXContentSearchService> QXContentSearchService::sharedInstance() {
    return platform::AppContext::current().shared<QXContentSearchService>();
}

QXContentSearchService::QXContentSearchService() = default;
QXContentSearchService::~QXContentSearchService() = default;

// Made on first use, bound to the main loop. queue_ is assigned only here, so the returned
// reference stays valid for the service's lifetime.
platform::OperationQueue& QXContentSearchService::queue() {
    std::lock_guard lock(mutex_);
    if (!queue_)
        queue_ = std::make_unique<platform::OperationQueue>(platform::mainLoop(), "CloudSearch");
    return *queue_;
}

std::shared_ptr<QXContentSearchOperation> QXContentSearchService::search(
    std::string query, const std::function<void(QXContentSearchOperation&)>& configure) {
    // Each of these three calls takes the lock through config(), and none of them holds it while
    // another runs.
    QXContentSearchOperation::Settings settings{serviceURL(), useCache(), resultSize()};
    auto operation = std::make_shared<QXContentSearchOperation>(
        std::move(query), std::move(settings), database(), MediaCache::instance());
    if (configure)
        configure(*operation);
    queue().addOperation(operation);
    return operation;
}

std::string QXContentSearchService::addressWithScheme(std::string_view endpoint) {
    // A scheme is letters, digits, "+", "-" or "." after a first letter,
    // followed by "://": "https://h" stays as it is.
    std::size_t colon = endpoint.find("://");
    bool hasScheme = colon != std::string_view::npos && colon > 0 &&
                     std::isalpha(static_cast<unsigned char>(endpoint[0])) != 0;
    for (std::size_t i = 1; hasScheme && i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(endpoint[i]);
        hasScheme = std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.';
    }
    return hasScheme ? std::string(endpoint) : "http://" + std::string(endpoint);
}

std::string QXContentSearchService::serviceURL() {
    auto section = config();
    // A missing section or a non-string value falls back to empty, which tells the operation not
    // to search.
    const std::string endpoint = section ? section->get(kEndpoint).stringOr("") : std::string();
    return endpoint.empty() ? std::string() : addressWithScheme(endpoint);
}

bool QXContentSearchService::useCache() {
    auto section = config();
    const Value* value = section ? section->find(kUseCache) : nullptr;
    // A missing key means the cache is used.
    return !value || value->boolValue();
}

std::int64_t QXContentSearchService::resultSize() {
    auto section = config();
    const Value* value = section ? section->find(kResultSize) : nullptr;
    // A value that is not a number falls back to kDefaultResultSize (30).
    return value && value->isNumber() ? value->intValue() : kDefaultResultSize;
}

std::shared_ptr<WritableDatabaseManager> QXContentSearchService::database() const {
    auto delegate = ApplicationServices::shared();
    // None when no ApplicationServices instance exists.
    return delegate ? delegate->database() : nullptr;
}

std::shared_ptr<const Dictionary> QXContentSearchService::config() {
    std::lock_guard lock(mutex_);
    // The flag, not a null check, marks the load, so a missing section (null) is not read again on
    // every call.
    if (!configLoaded_) {
        config_ = QXConfigManager::dictionaryForKey(config::kCloudSearch);
        configLoaded_ = true;
    }
    return config_;
}

void QXContentSearchService::setConfig(std::shared_ptr<const Dictionary> config) {
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
    // Marks the section as loaded, so the store is never read afterwards; a null section means all
    // defaults.
    configLoaded_ = true;
}

// Goes through queue(), so it creates the queue if no search has run yet.
void QXContentSearchService::waitUntilAllOperationsAreFinished() {
    queue().waitUntilAllOperationsAreFinished();
}

}  // namespace velmo
