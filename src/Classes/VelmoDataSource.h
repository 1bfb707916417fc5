#pragma once

// The data source of the reader's story lists: the streaming, ad-woven
// article data source with the product's rules. It remembers each tag
// filter in the preferences (under savedFilterKey), takes the list's ad
// section from the tags, removes duplicate stories (the same story under
// several feeds), interleaves the stories of several feeds one by one
// (collation), puts the weather row at the top of the top-stories list, and
// hands the part of a pull-to-refresh answer that belongs to the article
// bar's feeds to the article bar's data source.
//
// Lock order: this data source, then additionalDataSourceToUpdateOnPull
// (which never calls back).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lists/WovenArticleStreamingDataSource.h"

namespace velmo {

class VelmoDataSource : public WovenArticleStreamingDataSource {
  public:
    // The title of the weather pseudo-row.
    static constexpr const char* kWeatherRowTitle = "topstories_weather";
    // The interface file of the story viewer the rows open in.
    static constexpr const char* kVelmoViewerInterfaceFile = "VelmoContentItemViewer";
    // Reported when an ad row reaches collation (a programming error).
    static constexpr const char* kAdsWhileCollating =
        "Ads not supported while collating content items";

    explicit VelmoDataSource(Passkey key) : WovenArticleStreamingDataSource(key) {}

    // ---- Fields ----
    std::optional<std::string> topLevelCategory() const;
    std::optional<std::string> savedFilterKey() const;
    void setSavedFilterKey(std::optional<std::string> key);
    bool adsEnabled() const;
    void setAdsEnabled(bool enabled);
    std::shared_ptr<VelmoDataSource> additionalDataSourceToUpdateOnPull() const;
    void setAdditionalDataSourceToUpdateOnPull(std::shared_ptr<VelmoDataSource> other);
    // The first row of each feed, in order of first appearance.
    ContentItemList parentsOrdering() const;

    // ---- Filters ----
    using WovenArticleAndRaftAdDataSource::filterByTags;
    // Remembers the tags, sets the ad section, then filters grouped by
    // title without a row limit and weaves the ads.
    void filterByTags(const std::vector<std::string>& tags,
                      const std::shared_ptr<ContentItem>& parent,
                      const std::optional<std::string>& orderBy) override;
    // The base filter, duplicates removed, feeds collated, the weather row,
    // then streaming restarted for the feeds.
    void filterWithParams(const ContentItemFilter& params) override;
    // Nothing when ads are disabled; one ad row after a search answer of 1
    // or 2 rows; the configured weave otherwise.
    void insertAds() override;

    // ---- Opening rows ----
    std::shared_ptr<ui::ViewController> viewControllerForSelectedIndexPath(
        const IndexPath& indexPath) override;
    // The story viewer ("VelmoContentItemViewer") for the item; none for no
    // item or while no viewer is installed.
    std::shared_ptr<ui::ViewController> viewControllerForSelectedContentItem(
        const std::shared_ptr<ContentItem>& item);

    // ---- Product rules, usable on any list of rows ----
    // One row of each feed in turn, feeds in the ordering's order; none when
    // the rows hold a feed the ordering lacks (or an ad row).
    static std::optional<ContentItemList> collateContentItems(const ContentItemList& rows,
                                                              const ContentItemList& ordering);
    static ContentItemList getContentItemsParentsOrdering(const ContentItemList& rows);
    // The product's duplicate rule: keyed by the numeric id in the source
    // address (else its text after the last "-", else the address), by the
    // title without one; the first occurrence wins.
    static void removeDuplicatesInArray(ContentItemList& items);
    // The key that rule gives a source address.
    static std::string duplicateKeyForSourceUrl(const std::string& url);

  protected:
    void internalDatabaseUpdated() override;
    std::vector<QXContentStreamingParameter> pullToRefreshOperationParameters() override;
    ContentItemList processPullToRefreshItems(const ContentItemList& items) override;
    ContentItemList processInfiniteScrollingItems(const ContentItemList& items) override;
    void internalMergePullToRefreshItems(ContentItemList& merged) override;
    void internalMergeInfiniteScrollingItems(ContentItemList& merged) override;

  private:
    // Whether the weather row belongs at the top of the list.
    bool wantsWeatherRow() const;
    // The items collated by this list's feed order; items of feeds it does
    // not show are left out when they would make collation fail. Call with
    // the lock held.
    ContentItemList collatedForOwnFeeds(const ContentItemList& items) const;

    std::optional<std::string> topLevelCategory_;
    std::optional<std::string> savedFilterKey_;
    bool adsEnabled_ = true;
    std::shared_ptr<VelmoDataSource> additionalDataSourceToUpdateOnPull_;
    ContentItemList parentsOrdering_;
};

}  // namespace velmo
