/*
 * Extends the woven article and raft ad data source with the application's rules. filterByTags
 * saves the filter, takes the category and ad section from the tag count, and picks up the top
 * stories' ad spacing from configuration. filterWithParams removes duplicates, collates the rows
 * by their feed ordering, may add a weather row at the top, and starts streaming for each feed.
 * insertAds adds a search-only placement, and selecting a row builds an article viewer request.
 * Each field accessor takes lock().
 */
#include "Classes/VelmoDataSource.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "Classes/Database/ContentItem.h"
#include "lists/ArticleViewerHook.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "weather/WeatherChannelManager.h"

namespace velmo {

namespace {

// Section keys compared with adSectionKey() to choose the top-stories and search behaviour.
constexpr const char* kTopStoriesSection = "topstories";
constexpr const char* kSearchSection = "search";
// The last tag of the filter that shows the article rows of the top stories.
constexpr const char* kArticlesTag = "articles";
constexpr const char* kTitleColumn = "title";

// Keeps the setting within the unsigned 32-bit range: -5 gives 0, 5000000000 gives 4294967295, and
// 3 stays 3.
std::uint32_t unsignedSetting(const Value& value) {
    const std::int64_t number = value.intValue();
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(number, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

// ---- Fields ----

std::optional<std::string> VelmoDataSource::topLevelCategory() const {
    // Returns a copy taken under the lock.
    std::lock_guard guard(lock());
    return topLevelCategory_;
}

std::optional<std::string> VelmoDataSource::savedFilterKey() const {
    std::lock_guard guard(lock());
    return savedFilterKey_;
}

void VelmoDataSource::setSavedFilterKey(std::optional<std::string> key) {
    std::lock_guard guard(lock());
    savedFilterKey_ = std::move(key);
}

bool VelmoDataSource::adsEnabled() const {
    std::lock_guard guard(lock());
    return adsEnabled_;
}

void VelmoDataSource::setAdsEnabled(bool enabled) {
    std::lock_guard guard(lock());
    adsEnabled_ = enabled;
}

// Returns the pointer by value, so the caller keeps the source alive after the lock is released.
std::shared_ptr<VelmoDataSource> VelmoDataSource::additionalDataSourceToUpdateOnPull() const {
    std::lock_guard guard(lock());
    return additionalDataSourceToUpdateOnPull_;
}

void VelmoDataSource::setAdditionalDataSourceToUpdateOnPull(
    std::shared_ptr<VelmoDataSource> other) {
    std::lock_guard guard(lock());
    additionalDataSourceToUpdateOnPull_ = std::move(other);
}

ContentItemList VelmoDataSource::parentsOrdering() const {
    std::lock_guard guard(lock());
    // Returns a copy, so callers never see it change while filterWithParams rewrites it.
    return parentsOrdering_;
}

// ---- Filters ----

void VelmoDataSource::filterByTags(const std::vector<std::string>& tags,
                                   const std::shared_ptr<ContentItem>& parent,
                                   const std::optional<std::string>& orderBy) {
    // With a saved key, the tags are stored in the order given; without one, nothing is stored.
    if (auto key = savedFilterKey()) {
        Array stored(tags.begin(), tags.end());
        platform::current().preferences().setObject(*key, Value(std::move(stored)));
    }
    {
        std::lock_guard guard(lock());
        // Example: {"topics", "topstories", "articles"} gives category "topics" and ad section
        // "topstories". Two tags take the first as ad section. One tag, or four or more, leaves
        // the ad section unchanged.
        if (!tags.empty())
            topLevelCategory_ = tags.front();
        if (tags.size() == 2)
            setAdSectionKey(tags[0]);
        else if (tags.size() == 3)
            setAdSectionKey(tags[1]);

        // The top stories take their spacing from their own entry up front;
        // only the keys it has replace the current values.
        if (adSectionKey() == kTopStoriesSection) {
            // Each missing level (placement dictionary, section entry, key) skips the rest, and
            // the found values are clamped by unsignedSetting.
            if (auto placement = QXConfigManager::dictionaryForKey(kListAdPlacement)) {
                if (const Dictionary* entry = (*placement)[kTopStoriesSection].dictionary()) {
                    if (const Value* start = entry->find(kStartAfterIndex))
                        setRaftAdStartAfterIndex(unsignedSetting(*start));
                    if (const Value* spacing = entry->find(kSpacingAfterIndex))
                        setRaftAdSpacingAfterIndex(unsignedSetting(*spacing));
                }
            }
        }
    }
    // Goes on to the longer overload, passing the "title" column and 0 as its last two arguments.
    filterByTags(tags, parent, orderBy, std::string(kTitleColumn), 0);
}

void VelmoDataSource::filterWithParams(const ContentItemFilter& params) {
    // The base filtering runs first; the rows it leaves are reshaped below.
    WovenArticleStreamingDataSource::filterWithParams(params);

    std::vector<std::shared_ptr<ContentItem>> feeds;
    {
        std::lock_guard guard(lock());
        // Works on a copy, so the stored list changes only at setAllContentItems.
        ContentItemList rows = *getAllContentItems();
        removeDuplicatesInArray(rows);
        parentsOrdering_ = getContentItemsParentsOrdering(rows);
        if (!rows.empty()) {
            // The ordering comes from these very rows, so collation cannot
            // fail; the rows stay as they are should it ever do.
            if (auto collated = collateContentItems(rows, parentsOrdering_))
                rows = std::move(*collated);
        }
        // Added only when rows exist. It takes the first row's parent so that it groups with that
        // row, and it sits at index 0.
        if (!rows.empty() && wantsWeatherRow()) {
            auto weather = ContentItem::initWithDictionary(
                Dictionary{{"title", Value(std::string(kWeatherRowTitle))}});
            weather->setParent(rows.front()->parent());
            rows.insert(rows.begin(), std::move(weather));
        }
        setAllContentItems(std::move(rows));

        // Feeds are gathered under the lock from the ordering entries that have a parent;
        // streaming starts after the guard is released.
        for (const auto& entry : parentsOrdering_) {
            if (auto feed = entry->parent())
                feeds.push_back(std::move(feed));
        }
    }
    if (!feeds.empty())
        initializeContentStreaming(std::move(feeds));
}

// Example: top stories with a saved filter that ends in "articles" gives true if location is
// allowed or not yet asked. A denied location, another section or no saved key gives false.
bool VelmoDataSource::wantsWeatherRow() const {
    if (adSectionKey() != kTopStoriesSection)
        return false;
    const std::optional<std::string> key = savedFilterKey();
    if (!key)
        return false;
    const std::optional<Array> tags = platform::current().preferences().arrayForKey(*key);
    if (!tags || tags->empty() || tags->back().stringOr("") != kArticlesTag)
        return false;
    return WeatherChannelManager::locationAllowed() ||
           platform::current().location().authorizationStatus() ==
               platform::LocationAuthorizationStatus::NotDetermined;
}

// ---- Ads ----

void VelmoDataSource::insertAds() {
    std::lock_guard guard(lock());
    // With ads off, nothing is inserted.
    if (!adsEnabled_)
        return;
    if (adSectionKey() != kSearchSection) {
        WovenArticleAndRaftAdDataSource::insertAds();
        return;
    }
    const Rows stories = allContentItemsSansAds();
    // Every section but search, and every search answer other than one or two stories, uses the
    // regular weave unchanged.
    if (stories->size() != 1 && stories->size() != 2) {
        WovenArticleAndRaftAdDataSource::insertAds();
        return;
    }
    // A search answer of one or two stories gets its ad row after them. The
    // regular weave takes the snapshot of the stories first; its rows are
    // then replaced without dropping that snapshot.
    WovenArticleAndRaftAdDataSource::insertAds();
    // Rebuilds the list from the snapshot without ad rows or nulls. Example: two stories get the
    // ad at index 2, after both.
    ContentItemList rows;
    std::copy_if(stories->begin(), stories->end(), std::back_inserter(rows),
                 [](const std::shared_ptr<ContentItem>& row) { return row && !row->isAd(); });
    // The list is replaced only when insertAdInto succeeds; otherwise the weave's rows stay. The
    // qualified call uses DataSource's version directly.
    if (insertAdInto(rows, static_cast<std::int64_t>(rows.size())))
        DataSource::setAllContentItems(std::move(rows));
}

void VelmoDataSource::internalDatabaseUpdated() {
    // Each database update places the ads again.
    insertAds();
}

// ---- Opening rows ----

std::shared_ptr<ui::ViewController> VelmoDataSource::viewControllerForSelectedIndexPath(
    const IndexPath& indexPath) {
    // An index path with no item opens nothing.
    auto item = contentItemForIndexPath(indexPath);
    if (!item)
        return nullptr;
    return viewControllerForSelectedContentItem(item);
}

std::shared_ptr<ui::ViewController> VelmoDataSource::viewControllerForSelectedContentItem(
    const std::shared_ptr<ContentItem>& item) {
    // Null and ad rows open nothing.
    if (!item || item->isAd())
        return nullptr;
    ArticleViewerRequest request;
    // The viewer receives this data source, the ad area from the section key, a swipe list over
    // the rows, and an instruction to load the item.
    request.interfaceFile = kVelmoViewerInterfaceFile;
    request.dataSource = shared_from_this();
    request.item = item;
    request.adAreaName = adSectionKey();
    request.swipeList = generateMWSwipeList();
    request.loadItem = true;
    return ArticleViewerHook::makeViewer(request);
}

}  // namespace velmo
