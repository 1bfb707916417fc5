#pragma once

// The ad-woven article data source that grows: newer items on pull to
// refresh and older items on infinite scrolling, fetched from the content
// streaming service for the list's feeds (its parents) or, for older items,
// found in the content database first. Results are announced with
// "QXPullToRefreshFinishedNotification" / "QXInfiniteScrollingFinishedNotification"
// (object: the data source as DataSource*); the list merges them with
// mergePullToRefreshItems / mergeInfiniteScrollingItems and inserts the new
// rows.
//
// At most one request of each kind is pending. Building the row list, a
// filter run or a database replacement restarts streaming: both pending
// requests are cancelled and forgotten, and the known id span of every feed
// is computed again from the rows.
//
// Requests are started on the main run loop; their completion and the
// notifications reach the main run loop too (posted on a later turn).

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "lists/WovenArticleAndRaftAdDataSource.h"
#include "services/QXContentStreamingHelper.h"
#include "services/QXContentStreamingParameter.h"

namespace velmo {

namespace platform {
struct Notification;
}
class QXContentStreamingOperation;

inline constexpr const char* kQXPullToRefreshFinishedNotification =
    "QXPullToRefreshFinishedNotification";
inline constexpr const char* kQXInfiniteScrollingFinishedNotification =
    "QXInfiniteScrollingFinishedNotification";
// User-info keys of both notifications. "moreItems" (boolean) and
// "requestId" (integer) are values of the user info; "contentItems" is the
// notification's attachment, a ContentItemList, absent when there is no
// result.
inline constexpr const char* kStreamingContentItemsKey = "contentItems";
inline constexpr const char* kStreamingMoreItemsKey = "moreItems";
inline constexpr const char* kStreamingRequestIdKey = "requestId";

class WovenArticleStreamingDataSource : public WovenArticleAndRaftAdDataSource {
  public:
    // Older items found in the content database answer without a request
    // once there are this many.
    static constexpr int kLocalBatchLimit = 30;

    explicit WovenArticleStreamingDataSource(Passkey key) : WovenArticleAndRaftAdDataSource(key) {}
    std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                            std::shared_ptr<ContentItem> root) const override {
        return create<WovenArticleStreamingDataSource>(std::move(database), std::move(root));
    }
    ~WovenArticleStreamingDataSource() override;

    // What a finished notification carries.
    struct StreamingResult {
        std::optional<ContentItemList> contentItems;
        bool moreItems = true;  // true when absent
        std::int32_t requestId = 0;
    };
    static StreamingResult resultOf(const platform::Notification& notification);

    // ---- Fields ----
    std::vector<std::shared_ptr<ContentItem>> parents() const;
    // The helper of the parent with that pk; none when it has none.
    std::shared_ptr<QXContentStreamingHelper> helperForParent(std::int64_t pk) const;
    std::shared_ptr<QXContentStreamingOperation> pullToRefreshOperation() const;
    std::shared_ptr<QXContentStreamingOperation> infiniteScrollingOperation() const;
    std::int32_t sessionCount() const { return sessionCount_.load(); }

    // ---- Streaming ----
    // Restarts streaming for these parents.
    void initializeContentStreaming(std::vector<std::shared_ptr<ContentItem>> parents);
    // Cancels both pending requests and starts the page count at 1.
    void resetContentStreaming();
    // The request id, or 0 when nothing was started.
    std::int32_t fetchNewerContent();
    std::int32_t fetchOlderContent();
    // Merge a result into the rows; the indexes of the new rows.
    std::set<std::size_t> mergePullToRefreshItems(const ContentItemList& items);
    std::set<std::size_t> mergeInfiniteScrollingItems(const ContentItemList& items);
    // Older items already in the content database: up to 30 per parent
    // below its lowest known id, parents in order.
    ContentItemList nextBatch();

    // Builds the row list on first use and restarts streaming for it.
    Rows getAllContentItems() override;

  protected:
    // ---- Hooks ----
    virtual std::vector<QXContentStreamingParameter> pullToRefreshOperationParameters();
    virtual std::vector<QXContentStreamingParameter> infiniteScrollingOperationParameters();
    virtual ContentItemList processPullToRefreshItems(const ContentItemList& items) {
        return items;
    }
    virtual ContentItemList processInfiniteScrollingItems(const ContentItemList& items) {
        return items;
    }
    virtual bool validatePullToRefreshOperation(const QXContentStreamingOperation& operation) {
        return validateOperation(operation);
    }
    virtual bool validateInfiniteScrollingOperation(const QXContentStreamingOperation& operation) {
        return validateOperation(operation);
    }
    // The operation's first parameter asks for one of this list's parents.
    bool validateOperation(const QXContentStreamingOperation& operation) const;
    // Duplicate removal over the merged list (first occurrence wins).
    virtual void internalMergePullToRefreshItems(ContentItemList& merged);
    virtual void internalMergeInfiniteScrollingItems(ContentItemList& merged);

    // Posts a finished notification on a later turn of the main run loop.
    void postFinished(const char* name, std::optional<ContentItemList> items, bool moreItems,
                      std::int32_t requestId);
    // Posts it now (main run loop).
    void announceFinished(const char* name, std::optional<ContentItemList> items, bool moreItems,
                          std::int32_t requestId);

  private:
    enum class Kind { PullToRefresh, InfiniteScrolling };
    void operationFinished(Kind kind, const std::shared_ptr<QXContentStreamingOperation>& op);
    // Observes the operation's finish, takes the pending slot of its kind and
    // starts it; false (nothing started) when the slot is taken.
    bool startOperation(Kind kind, const std::shared_ptr<QXContentStreamingOperation>& operation);
    std::int32_t nextRequestId();
    // Empties both pending slots and cancels what they held.
    void cancelPendingOperations();
    void recordMetric(std::string path);
    // One parameter per parent that has a helper, in the parents' order.
    std::vector<QXContentStreamingParameter> parametersPerParent(
        const std::function<QXContentStreamingParameter(const std::shared_ptr<ContentItem>&,
                                                        const QXContentStreamingHelper&)>& make);

    std::vector<std::shared_ptr<ContentItem>> parents_;
    std::map<std::int64_t, std::shared_ptr<QXContentStreamingHelper>> helpers_;
    std::shared_ptr<QXContentStreamingOperation> pullToRefreshOperation_;
    std::shared_ptr<QXContentStreamingOperation> infiniteScrollingOperation_;
    mutable std::mutex operationsMutex_;
    std::atomic<std::int32_t> sessionCount_{1};
};

}  // namespace velmo
