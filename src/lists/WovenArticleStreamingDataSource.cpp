/*
 * Extends the ad-woven story list with streaming: each parent feed gets a QXContentStreamingHelper
 * keyed by its pk that tracks the lowest and highest ids known for that feed. Request parameters
 * and the local batch of older items are derived from those helpers, and the merge methods feed
 * returned items back into them before splicing them into the row list. Rows, parents and helpers
 * are guarded by lock(), while the two pending-operation slots have their own operationsMutex_.
 * Building the row list for the first time restarts streaming, so anything that reads rows must do
 * so before it teaches the helpers new ids.
 */
#include "lists/WovenArticleStreamingDataSource.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemUtilities.h"
#include "platform/NotificationCenter.h"
#include "services/QXContentStreamingOperation.h"
#include "services/QXContentStreamingUtilities.h"

namespace velmo {

namespace {

// Teaches each parent's helper the ids of its items; items of other feeds
// change nothing.
void feedHelpers(const std::map<std::int64_t, std::shared_ptr<QXContentStreamingHelper>>& helpers,
                 const ContentItemList& items) {
    // Null entries and items whose parent pk has no helper are skipped, so rows from other feeds
    // leave the id spans unchanged.
    for (const auto& item : items) {
        if (!item)
            continue;
        if (auto found = helpers.find(item->parentId()); found != helpers.end())
            found->second->calculateMaxAndSinceIdsForItem(*item);
    }
}

// Keeps the order of the non-null items, so merges see results in the order the service returned
// them.
ContentItemList withoutNulls(const ContentItemList& items) {
    ContentItemList kept;
    kept.reserve(items.size());
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept),
                 [](const auto& item) { return item != nullptr; });
    return kept;
}

}  // namespace

WovenArticleStreamingDataSource::~WovenArticleStreamingDataSource() {
    // Nothing will hear the answers any more; their observers hold this data
    // source weakly and drop them.
    cancelPendingOperations();
}

// Slots are emptied under the mutex and the operations cancelled after it is released; since the
// slots are already empty, operationFinished finds no match and posts no notification for them.
void WovenArticleStreamingDataSource::cancelPendingOperations() {
    std::shared_ptr<QXContentStreamingOperation> pull;
    std::shared_ptr<QXContentStreamingOperation> older;
    {
        std::lock_guard guard(operationsMutex_);
        pull.swap(pullToRefreshOperation_);
        older.swap(infiniteScrollingOperation_);
    }
    if (pull)
        pull->cancel();
    if (older)
        older->cancel();
}

WovenArticleStreamingDataSource::StreamingResult WovenArticleStreamingDataSource::resultOf(
    const platform::Notification& notification) {
    StreamingResult result;
    // A missing or differently typed attachment leaves contentItems empty, which tells the
    // listener there was no result rather than zero items.
    if (const auto* items = std::any_cast<ContentItemList>(&notification.attachment))
        result.contentItems = *items;
    const Value& more = notification.userInfo[kStreamingMoreItemsKey];
    // An absent moreItems counts as true, so a listener keeps offering more pages unless told
    // otherwise.
    result.moreItems = more.isNull() ? true : more.boolValue();
    result.requestId =
        static_cast<std::int32_t>(notification.userInfo[kStreamingRequestIdKey].intValue());
    return result;
}

// ---- Fields ----

std::vector<std::shared_ptr<ContentItem>> WovenArticleStreamingDataSource::parents() const {
    // Returns a copy, so callers can iterate it while streaming restarts replace the list.
    std::lock_guard guard(lock());
    return parents_;
}

std::shared_ptr<QXContentStreamingHelper> WovenArticleStreamingDataSource::helperForParent(
    std::int64_t pk) const {
    std::lock_guard guard(lock());
    // A pk with no helper gives null, which the parameter and batch builders treat as a feed to
    // skip.
    auto found = helpers_.find(pk);
    return found != helpers_.end() ? found->second : nullptr;
}

std::shared_ptr<QXContentStreamingOperation>
WovenArticleStreamingDataSource::pullToRefreshOperation() const {
    std::lock_guard guard(operationsMutex_);
    return pullToRefreshOperation_;
}

std::shared_ptr<QXContentStreamingOperation>
WovenArticleStreamingDataSource::infiniteScrollingOperation() const {
    std::lock_guard guard(operationsMutex_);
    return infiniteScrollingOperation_;
}

// ---- Restarting ----

void WovenArticleStreamingDataSource::initializeContentStreaming(
    std::vector<std::shared_ptr<ContentItem>> parents) {
    // The whole restart happens under one hold of lock(), and the methods called here take it
    // again on the same thread, so the lock must allow re-entry.
    std::lock_guard guard(lock());
    parents_ = std::move(parents);
    helpers_.clear();
    // Pending requests are cancelled before the helpers are rebuilt, so no answer computed against
    // the old id spans is merged.
    resetContentStreaming();
    for (const auto& parent : parents_) {
        // Null parents get no helper; two parents with the same pk share the first helper, because
        // try_emplace keeps an existing entry.
        if (parent)
            helpers_.try_emplace(parent->pk(), std::make_shared<QXContentStreamingHelper>());
    }
    // Rows of other feeds, ad rows and the weather row have no helper (or
    // no usable id) and change nothing.
    feedHelpers(helpers_, *allContentItemsSansAds());
}

void WovenArticleStreamingDataSource::resetContentStreaming() {
    // Their completion finds the pending slots empty and posts nothing.
    cancelPendingOperations();
    // The page counter restarts, so the next infinite-scrolling metric is reported as page 1.
    sessionCount_ = 1;
}

DataSource::Rows WovenArticleStreamingDataSource::getAllContentItems() {
    std::lock_guard guard(lock());
    // Must be read before the base call, which builds the rows and would make hasContentItems
    // true.
    const bool built = hasContentItems();
    Rows rows = WovenArticleAndRaftAdDataSource::getAllContentItems();
    if (!built) {
        // Example: with no parents set and a root item R, streaming restarts for the single feed
        // R; with neither, no helper exists and no request can start.
        std::vector<std::shared_ptr<ContentItem>> feeds = parents_;
        if (feeds.empty()) {
            if (auto root = rootContentItem())
                feeds.push_back(std::move(root));
        }
        initializeContentStreaming(std::move(feeds));
    }
    return rows;
}

// ---- Request parameters and the local batch ----

std::vector<QXContentStreamingParameter> WovenArticleStreamingDataSource::parametersPerParent(
    const std::function<QXContentStreamingParameter(const std::shared_ptr<ContentItem>&,
                                                    const QXContentStreamingHelper&)>& make) {
    // lock() is held across helperForParent, which locks again; parents without a helper produce
    // no parameter, so an empty result means no request can start.
    std::lock_guard guard(lock());
    std::vector<QXContentStreamingParameter> parameters;
    for (const auto& parent : parents_) {
        if (!parent)
            continue;
        if (auto helper = helperForParent(parent->pk()))
            parameters.push_back(make(parent, *helper));
    }
    return parameters;
}

std::vector<QXContentStreamingParameter>
WovenArticleStreamingDataSource::pullToRefreshOperationParameters() {
    return parametersPerParent([](const auto& parent, const QXContentStreamingHelper& helper) {
        // Newer content: the second argument carries the highest id already known and the third is
        // 0.
        return QXContentStreamingParameter(parent, helper.maxKnownId(), 0);
    });
}

std::vector<QXContentStreamingParameter>
WovenArticleStreamingDataSource::infiniteScrollingOperationParameters() {
    return parametersPerParent([](const auto& parent, const QXContentStreamingHelper& helper) {
        // Older content: the third argument is one below the lowest known id, e.g. lowest known
        // 500 gives 499, so that item is not fetched again.
        return QXContentStreamingParameter(parent, 0, helper.minKnownId() - 1);
    });
}

ContentItemList WovenArticleStreamingDataSource::nextBatch() {
    std::lock_guard guard(lock());
    const ContentItemDAO query = dao();
    ContentItemList batch;
    for (const auto& parent : parents_) {
        if (!parent)
            continue;
        auto helper = helperForParent(parent->pk());
        if (!helper)
            continue;
        // Up to kLocalBatchLimit items per parent, so with 3 parents the batch can hold up to 90
        // items, appended parent by parent.
        auto children =
            query.childrenOfContentItemLessThanPk(parent, helper->minKnownId(), kLocalBatchLimit);
        if (children)
            batch.insert(batch.end(), children->begin(), children->end());
    }
    return batch;
}

bool WovenArticleStreamingDataSource::validateOperation(
    const QXContentStreamingOperation& operation) const {
    const auto& parameters = operation.parameters();
    // An operation without parameters, or whose first parameter has no parent, is rejected; only
    // the first parameter is compared.
    if (parameters.empty() || !parameters.front().parent)
        return false;
    const std::int64_t asked = parameters.front().parentId();
    std::lock_guard guard(lock());
    return std::any_of(parents_.begin(), parents_.end(),
                       [asked](const auto& parent) { return parent && parent->pk() == asked; });
}

// ---- Merging ----

std::set<std::size_t> WovenArticleStreamingDataSource::mergePullToRefreshItems(
    const ContentItemList& items) {
    std::lock_guard guard(lock());
    // Read first: building the row list would restart streaming and forget
    // what the new items teach the helpers.
    const Rows prior = getAllContentItems();
    feedHelpers(helpers_, items);

    // Newest first: a fresh copy of a story replaces the one already listed.
    ContentItemList merged = withoutNulls(items);
    const Rows stories = allContentItemsSansAds();
    merged.insert(merged.end(), stories->begin(), stories->end());
    internalMergePullToRefreshItems(merged);

    setAllContentItems(std::move(merged));
    // Ads are stripped before merging and woven back in afterwards, so ad positions follow the new
    // story order.
    insertAds();
    // The new-row indexes come from comparing the row list before and after, ads included.
    return QXContentStreamingUtilities::indexesOfInsertedItemsInOriginal(*prior,
                                                                         *getAllContentItems());
}

std::set<std::size_t> WovenArticleStreamingDataSource::mergeInfiniteScrollingItems(
    const ContentItemList& items) {
    std::lock_guard guard(lock());
    // Read first: building the row list would restart streaming and forget
    // what the new items teach the helpers.
    const Rows prior = getAllContentItems();
    feedHelpers(helpers_, items);

    // Oldest last: the story already listed wins over a duplicate.
    const Rows stories = allContentItemsSansAds();
    ContentItemList merged(stories->begin(), stories->end());
    const ContentItemList older = withoutNulls(items);
    merged.insert(merged.end(), older.begin(), older.end());
    internalMergeInfiniteScrollingItems(merged);

    setAllContentItems(std::move(merged));
    insertAds();
    std::set<std::size_t> added;
    const auto count = getAllContentItems()->size();
    // New rows are taken to be the tail: with 20 rows before and 28 after, the indexes are 20 to
    // 27.
    for (std::size_t index = prior->size(); index < count; ++index)
        added.insert(index);
    return added;
}

void WovenArticleStreamingDataSource::internalMergePullToRefreshItems(ContentItemList& merged) {
    // Both merge hooks just remove duplicates; a subclass can override either to reorder or filter
    // the merged list before it becomes the rows.
    ContentItemUtilities::removeDuplicatesInArray(merged);
}

void WovenArticleStreamingDataSource::internalMergeInfiniteScrollingItems(ContentItemList& merged) {
    ContentItemUtilities::removeDuplicatesInArray(merged);
}

}  // namespace velmo
