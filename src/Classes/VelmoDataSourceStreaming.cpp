// How the story lists take part in streaming: the article bar's feeds ride
// along with the main list's pull to refresh, answers are collated feed by
// feed, and merges use the product's duplicate rule.

#include <algorithm>
#include <limits>

#include "Classes/Database/ContentItem.h"
#include "Classes/VelmoDataSource.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

// The items of the answer that belong to the ordering's feeds, feed by feed
// in the ordering's order.
ContentItemList itemsOfFeeds(const ContentItemList& items, const ContentItemList& ordering) {
    ContentItemList found;
    for (const auto& entry : ordering) {
        if (!entry)
            continue;
        for (const auto& item : items) {
            if (item && !item->isAd() && item->parentId() == entry->parentId())
                found.push_back(item);
        }
    }
    return found;
}

std::int32_t clampedId(std::int64_t id) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(id, 0, std::numeric_limits<std::int32_t>::max()));
}

// Tells the article bar's list that its rows changed, on a later turn of the
// main loop so no lock is held while the lists reload.
void announceUpdate(const std::shared_ptr<VelmoDataSource>& dataSource) {
    std::weak_ptr<VelmoDataSource> weak = dataSource;
    platform::mainLoop().post([weak] {
        if (auto updated = weak.lock())
            platform::current().notifications().post(kDataSourceUpdatedNotif,
                                                     static_cast<const DataSource*>(updated.get()));
    });
}

}  // namespace

std::vector<QXContentStreamingParameter> VelmoDataSource::pullToRefreshOperationParameters() {
    std::vector<QXContentStreamingParameter> parameters =
        WovenArticleStreamingDataSource::pullToRefreshOperationParameters();
    std::lock_guard guard(lock());
    if (!additionalDataSourceToUpdateOnPull_)
        return parameters;
    // Each of the bar's feeds asks for what is newer than its newest row.
    for (const auto& entry : additionalDataSourceToUpdateOnPull_->parentsOrdering()) {
        if (!entry)
            continue;
        if (auto feed = entry->parent())
            parameters.emplace_back(std::move(feed), clampedId(entry->pk()), 0);
    }
    return parameters;
}

ContentItemList VelmoDataSource::processPullToRefreshItems(const ContentItemList& items) {
    ContentItemList result;
    std::shared_ptr<VelmoDataSource> updated;
    {
        std::lock_guard guard(lock());
        const ContentItemList otherOrdering =
            additionalDataSourceToUpdateOnPull_
                ? additionalDataSourceToUpdateOnPull_->parentsOrdering()
                : ContentItemList{};
        if (otherOrdering.empty()) {
            result = collatedForOwnFeeds(items);
        } else {
            const ContentItemList own = itemsOfFeeds(items, parentsOrdering_);
            const ContentItemList other = itemsOfFeeds(items, otherOrdering);
            if (!other.empty()) {
                // Lock order: this data source, then the bar's.
                additionalDataSourceToUpdateOnPull_->mergePullToRefreshItems(
                    collateContentItems(other, otherOrdering).value_or(other));
                updated = additionalDataSourceToUpdateOnPull_;
            }
            result = collateContentItems(own, parentsOrdering_).value_or(own);
        }
    }
    if (updated)
        announceUpdate(updated);
    return result;
}

ContentItemList VelmoDataSource::processInfiniteScrollingItems(const ContentItemList& items) {
    std::lock_guard guard(lock());
    return collatedForOwnFeeds(items);
}

ContentItemList VelmoDataSource::collatedForOwnFeeds(const ContentItemList& items) const {
    if (auto collated = collateContentItems(items, parentsOrdering_))
        return std::move(*collated);
    // Items of a feed this list does not show would make collation fail and
    // lose the whole answer; only they are left out.
    QX_LOG_WARNING("Streamed items of feeds the list does not show were left out");
    const ContentItemList own = itemsOfFeeds(items, parentsOrdering_);
    return collateContentItems(own, parentsOrdering_).value_or(own);
}

void VelmoDataSource::internalMergePullToRefreshItems(ContentItemList& merged) {
    removeDuplicatesInArray(merged);
    // The weather row heads the list whatever arrived above it.
    auto weather = std::find_if(merged.begin(), merged.end(), [](const auto& row) {
        return row && row->title() == kWeatherRowTitle;
    });
    if (weather != merged.end())
        std::rotate(merged.begin(), weather, weather + 1);
}

void VelmoDataSource::internalMergeInfiniteScrollingItems(ContentItemList& merged) {
    removeDuplicatesInArray(merged);
}

}  // namespace velmo
