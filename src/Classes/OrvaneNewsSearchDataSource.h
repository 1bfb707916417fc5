#pragma once

// The data source of a search's results: a fixed list of search items and
// the query that found them, with list ad rows in the "search" section (one
// after an answer of one or two results; otherwise as "ListAdPlacement"
// places them for "search", else "Default", else after 2 results and every
// 5 more). Items are looked up in the results, not the content database,
// and a tapped result opens in the search viewer, which tells the page the
// query. After a content database replacement the results stay.

#include <memory>
#include <string>

#include "Classes/VelmoDataSource.h"

namespace velmo {

class OrvaneNewsSearchDataSource : public VelmoDataSource {
  public:
    static constexpr const char* kAdSection = "search";

    explicit OrvaneNewsSearchDataSource(Passkey key) : VelmoDataSource(key) {}

    // initWithContentItems:fromQuery:
    static std::shared_ptr<OrvaneNewsSearchDataSource> create(ContentItemList results,
                                                              std::string query);

    const std::string& query() const { return query_; }
    // The results without ad rows, in order.
    ContentItemList results() const;

    std::optional<std::int64_t> sectionCount() override { return 1; }
    // The one result with that id / a digest matching the pattern; none when
    // no result or several match.
    std::shared_ptr<ContentItem> contentItemForId(const Value& id) const override;
    std::shared_ptr<ContentItem> contentItemForDigest(std::string_view digest) const override;
    // The search viewer for the row's result.
    std::shared_ptr<ui::ViewController> viewControllerForSelectedIndexPath(
        const IndexPath& indexPath) override;

  protected:
    // The results again, whatever the database holds.
    std::optional<ContentItemList> getAllContentItemsBelow(
        const std::shared_ptr<ContentItem>& item) override;

  private:
    ContentItemList results_;
    std::string query_;
};

}  // namespace velmo
