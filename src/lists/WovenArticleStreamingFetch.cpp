// The requests of the streaming data source: starting them, their
// completion, the finished notifications and the usage metrics.

#include <limits>
#include <random>

#include "Classes/Database/ContentItem.h"
#include "lists/WovenArticleStreamingDataSource.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "qxkernel/Metrics/QXMetrics.h"
#include "qxkernel/Utility/QXFormat.h"
#include "services/QXContentStreamingOperation.h"
#include "services/QXContentStreamingService.h"

namespace velmo {

// Ids are drawn from 1 to the int32 maximum, so 0 is never returned and stays free to mean that
// nothing was started. Each thread seeds its own engine once.
std::int32_t WovenArticleStreamingDataSource::nextRequestId() {
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> ids(1, std::numeric_limits<std::int32_t>::max());
    return ids(engine);
}

void WovenArticleStreamingDataSource::recordMetric(std::string path) {
    // The metric is recorded on a later main-loop turn, and skipped when no metrics instance
    // exists.
    platform::mainLoop().post([path = std::move(path)] {
        if (auto metrics = QXMetrics::instance())
            metrics->recordContentView(path);
    });
}

// ---- Starting requests ----

std::int32_t WovenArticleStreamingDataSource::fetchNewerContent() {
    // Only one newer-content request may be pending; a second call returns 0 without starting
    // anything.
    if (pullToRefreshOperation())
        return 0;
    std::vector<QXContentStreamingParameter> parameters = pullToRefreshOperationParameters();
    // No parent with a helper means there is nothing to ask for.
    if (parameters.empty())
        return 0;

    const std::int32_t requestId = nextRequestId();
    auto service = QXContentStreamingService::sharedInstance();
    auto operation = service->operationWithParameters(std::move(parameters));
    // The id travels with the operation and comes back in the finished notification, so a listener
    // can match the answer to the call.
    operation->setRequestId(requestId);
    // Another call may have claimed the slot since the check above; then this operation is not
    // started and 0 is returned.
    if (!startOperation(Kind::PullToRefresh, operation))
        return 0;

    recordMetric(format("/%@/PullToRefresh", adSectionKey().value_or("")));
    return requestId;
}

std::int32_t WovenArticleStreamingDataSource::fetchOlderContent() {
    if (infiniteScrollingOperation())
        return 0;
    std::vector<QXContentStreamingParameter> parameters = infiniteScrollingOperationParameters();
    if (parameters.empty())
        return 0;

    const std::int32_t requestId = nextRequestId();
    ContentItemList batch = nextBatch();
    std::weak_ptr<DataSource> weakSelf = weak_from_this();
    // With 30 or more local items the database alone answers and no request is made; moreItems is
    // reported true because the service was not asked.
    if (batch.size() >= static_cast<std::size_t>(kLocalBatchLimit)) {
        // Enough is known locally: answered on a later turn, without a
        // request.
        platform::mainLoop().post([weakSelf, batch = std::move(batch), requestId] {
            // The data source may be gone by the time the posted turn runs; then nothing is
            // announced.
            auto self = std::static_pointer_cast<WovenArticleStreamingDataSource>(weakSelf.lock());
            if (!self)
                return;
            self->announceFinished(kQXInfiniteScrollingFinishedNotification,
                                   self->processInfiniteScrollingItems(batch), true, requestId);
        });
    } else {
        auto service = QXContentStreamingService::sharedInstance();
        auto operation = service->operationWithParameters(std::move(parameters));
        operation->setRequestId(requestId);
        // The local items come first in the result; they are not saved again.
        if (!batch.empty())
            operation->setContentItems(std::move(batch));
        if (!startOperation(Kind::InfiniteScrolling, operation))
            return 0;
    }

    // fetch_add returns the value before incrementing, so the first page after a reset reports 1,
    // then 2, for local and remote answers alike.
    const std::int32_t page = sessionCount_.fetch_add(1);
    recordMetric(format("/%@/InfiniteScrolling/%d", adSectionKey().value_or(""), page));
    return requestId;
}

bool WovenArticleStreamingDataSource::startOperation(
    Kind kind, const std::shared_ptr<QXContentStreamingOperation>& operation) {
    std::weak_ptr<DataSource> weakSelf = weak_from_this();
    // The finish observer holds the data source weakly, so a pending request does not keep a
    // discarded list alive.
    operation->onFinished([weakSelf, kind](const std::shared_ptr<platform::Operation>& finished) {
        auto self = std::static_pointer_cast<WovenArticleStreamingDataSource>(weakSelf.lock());
        if (self)
            self->operationFinished(
                kind, std::static_pointer_cast<QXContentStreamingOperation>(finished));
    });
    {
        std::lock_guard guard(operationsMutex_);
        auto& slot =
            kind == Kind::PullToRefresh ? pullToRefreshOperation_ : infiniteScrollingOperation_;
        // A taken slot means a request of this kind is already pending; the new operation is not
        // started.
        if (slot)
            return false;
        slot = operation;
    }
    // Started after the mutex is released, so a completion that runs soon afterwards can take it.
    QXContentStreamingService::sharedInstance()->start(operation);
    return true;
}

// ---- Completion ----

void WovenArticleStreamingDataSource::operationFinished(
    Kind kind, const std::shared_ptr<QXContentStreamingOperation>& operation) {
    platform::log(format("keyPath: %@\nchanges: %@", "isFinished", "{ kind = 1; new = 1; }"));
    auto& slot =
        kind == Kind::PullToRefresh ? pullToRefreshOperation_ : infiniteScrollingOperation_;
    // A superseded answer is dropped before its items are processed: the
    // processing may hand items on to another list.
    {
        std::lock_guard guard(operationsMutex_);
        // An operation no longer in its slot was cancelled or replaced by a restart, so its answer
        // is dropped.
        if (!operation || slot != operation)
            return;
    }

    std::optional<ContentItemList> result;
    const bool valid = kind == Kind::PullToRefresh ? validatePullToRefreshOperation(*operation)
                                                   : validateInfiniteScrollingOperation(*operation);
    // A cancelled or rejected operation leaves the result empty, so the notification carries no
    // items at all.
    if (!operation->isCancelled() && valid) {
        result = operation->contentItems();
        // Processing hooks run only on a non-empty result, and outside the mutex.
        if (result && !result->empty()) {
            result = kind == Kind::PullToRefresh ? processPullToRefreshItems(*result)
                                                 : processInfiniteScrollingItems(*result);
        }
    }

    {
        std::lock_guard guard(operationsMutex_);
        // The slot is checked again because a restart may have happened while processing ran
        // unlocked.
        if (slot != operation)
            return;
        // Freeing the slot lets the next fetch of this kind start.
        slot.reset();
    }
    if (kind == Kind::PullToRefresh) {
        // Newer content always reports moreItems true; older content reports false only when the
        // operation returned no items.
        postFinished(kQXPullToRefreshFinishedNotification, std::move(result), true,
                     operation->requestId());
    } else {
        postFinished(kQXInfiniteScrollingFinishedNotification, std::move(result),
                     !operation->noItemsReturned(), operation->requestId());
    }
}

void WovenArticleStreamingDataSource::postFinished(const char* name,
                                                   std::optional<ContentItemList> items,
                                                   bool moreItems, std::int32_t requestId) {
    std::weak_ptr<DataSource> weakSelf = weak_from_this();
    // Posting on a later turn means listeners hear the answer after the current call finishes; it
    // is dropped when the data source is gone by then.
    platform::mainLoop().post(
        [weakSelf, name, items = std::move(items), moreItems, requestId]() mutable {
            auto self = std::static_pointer_cast<WovenArticleStreamingDataSource>(weakSelf.lock());
            if (self)
                self->announceFinished(name, std::move(items), moreItems, requestId);
        });
}

void WovenArticleStreamingDataSource::announceFinished(const char* name,
                                                       std::optional<ContentItemList> items,
                                                       bool moreItems, std::int32_t requestId) {
    Dictionary info{{kStreamingMoreItemsKey, Value(moreItems)},
                    {kStreamingRequestIdKey, Value(requestId)}};
    std::any attachment;
    // Without items the attachment stays empty, so resultOf gives no contentItems rather than an
    // empty list.
    if (items)
        attachment = std::move(*items);
    // The sender is this object as a const DataSource pointer, which is what observers of a
    // particular list must match against.
    platform::current().notifications().post(name, static_cast<const DataSource*>(this),
                                             Value(std::move(info)), std::move(attachment));
}

}  // namespace velmo
