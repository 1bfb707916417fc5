#pragma once

// The article data source with list ad rows woven in: after the first build
// of the row list and after every tag or search filter, an ad row (an ad
// placeholder item of the list's ad section) is placed after the first few
// stories and then after every few more, as the "ListAdPlacement" section of
// the configuration says for the list's ad section (else its "Default"
// entry). Ad rows appear only while the application is online and list ads
// are available for the section.
//
// The row list without its ad rows is kept as a snapshot taken just before
// the ads are woven in; replacing the row list drops it.
//
// Weaving, the snapshot and the row accessors run under the data source's
// lock.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "lists/WovenArticleDataSource.h"

namespace velmo {

class WovenArticleAndRaftAdDataSource : public WovenArticleDataSource {
  public:
    // The configuration section and the keys of its entries.
    static constexpr const char* kListAdPlacement = "ListAdPlacement";
    static constexpr const char* kDefaultPlacement = "Default";
    static constexpr const char* kStartAfterIndex = "TableViewAdStartAfterIndex";
    static constexpr const char* kSpacingAfterIndex = "TableViewAdSpacingAfterIndex";
    static constexpr const char* kSpacingAfterIndexTall = "TableViewAdSpacingAfterIndex_568";
    // The ad zone list ads are asked for.
    static constexpr const char* kListZone = "list";

    explicit WovenArticleAndRaftAdDataSource(Passkey key) : WovenArticleDataSource(key) {}
    std::shared_ptr<DataSource> makeSibling(std::shared_ptr<QXDatabaseManager> database,
                                            std::shared_ptr<ContentItem> root) const override {
        return create<WovenArticleAndRaftAdDataSource>(std::move(database), std::move(root));
    }

    // ---- Fields ----
    // The list's ad section ("topstories", "search", ...): selects the
    // placement entry and names the ad area.
    std::optional<std::string> adSectionKey() const;
    void setAdSectionKey(std::optional<std::string> key);
    std::uint32_t raftAdStartAfterIndex() const;
    void setRaftAdStartAfterIndex(std::uint32_t value);
    std::uint32_t raftAdSpacingAfterIndex() const;
    void setRaftAdSpacingAfterIndex(std::uint32_t value);

    // ---- Weaving ----
    // Takes the snapshot and weaves ad rows into the whole row list.
    virtual void insertAds();
    // Weaves ad rows into items[from ... to]; false when none could be
    // placed (offline, no list ads, no placement section, start and spacing
    // both 0, a spacing of 0, or from not below to).
    bool insertAdsInto(ContentItemList& items, std::int64_t from, std::int64_t to);
    // One ad row at the index (at most the count) of a non-empty list, when
    // online and list ads are available; false otherwise.
    bool insertAdInto(ContentItemList& items, std::int64_t index);

    // The rows without ad rows: the snapshot, or the row list when there is
    // none.
    Rows allContentItemsSansAds();

    // ---- Rows and filters ----
    // Builds the row list on first use and weaves ads into it.
    Rows getAllContentItems() override;
    // Replaces the row list and drops the snapshot.
    void setAllContentItems(ContentItemList items) override;
    // The filter, then the ads, in one locked step.
    void filterByTags(const std::vector<std::string>& tags,
                      const std::shared_ptr<ContentItem>& parent,
                      const std::optional<std::string>& orderBy) override;
    void filterByTags(const std::vector<std::string>& tags,
                      const std::shared_ptr<ContentItem>& parent,
                      const std::optional<std::string>& orderBy,
                      const std::optional<std::string>& groupBy, std::int64_t limit) override;
    void filterBySearch(const std::optional<std::string>& term,
                        const std::optional<std::string>& orderBy) override;

  protected:
    // Whether list ads may be shown now (online and available for the
    // section).
    bool listAdsAvailable() const;
    // Reads the placement entry for the section into start and spacing.
    void applyPlacement(const Dictionary& entry);

  private:
    std::optional<std::string> adSectionKey_;
    std::uint32_t raftAdStartAfterIndex_ = 2;
    std::uint32_t raftAdSpacingAfterIndex_ = 12;
    // Weaving without ad rows already in the list, under the lock.
    void weaveLocked();

    Rows allContentItemsSansAds_;  // null: same as the row list
    // The woven row list the snapshot belongs to: a row list replaced or
    // dropped behind the snapshot's back makes it stale.
    Rows wovenRows_;
    std::atomic<bool> loggedZeroSpacing_{false};
};

}  // namespace velmo
