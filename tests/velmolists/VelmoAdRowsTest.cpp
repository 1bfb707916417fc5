// Ad rows of the story lists: a search answer of one or two stories gets its
// ad row after them, and a list with ads disabled (the article bar) never
// holds one, also once a new content database has replaced the old.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "velmolists/VelmoListFixture.h"

namespace velmo::testing {
namespace {

using Shape = std::vector<std::string>;

Dictionary placement(int start, int spacing) {
    return Dictionary{{"TableViewAdStartAfterIndex", Value(start)},
                      {"TableViewAdSpacingAfterIndex", Value(spacing)}};
}

class VelmoAdRowsTest : public VelmoListTest {};

TEST_F(VelmoAdRowsTest, ShortSearchAnswersGetTheirAdRowAtTheEnd) {
    // A start of 1 would put the ad row between two stories; the search rule
    // puts it after them.
    enableListAds(Dictionary{{"search", Value(placement(1, 12))}});
    struct Case {
        std::vector<std::string> tags;
        Shape shape;
    };
    const std::vector<Case> cases = {
        {{"search", "one"}, {"3001", "ad"}},
        {{"search", "two"}, {"3002", "3001", "ad"}},
        {{"search", "three"}, {"3003", "ad", "3002", "3001"}},
        // Another section with one story gets no ad row.
        {{"one", "search"}, {"3001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.at(1));
        auto dataSource = makeDataSource(std::nullopt);
        dataSource->filterByTags(c.tags, nullptr, std::string("id desc"));
        EXPECT_EQ(shapeOf(dataSource->getAllContentItems()), c.shape);
        // The stories alone are still known, and a second weave changes nothing.
        Shape stories = c.shape;
        std::erase(stories, "ad");
        EXPECT_EQ(shapeOf(dataSource->allContentItemsSansAds()), stories);
        dataSource->insertAds();
        EXPECT_EQ(shapeOf(dataSource->getAllContentItems()), c.shape);
    }

    // Offline, no ad row at all.
    platform().setOffline(true);
    auto offline = makeDataSource(std::nullopt);
    offline->filterByTags({"search", "two"}, nullptr, std::string("id desc"));
    EXPECT_EQ(shapeOf(offline->getAllContentItems()), (Shape{"3002", "3001"}));
}

TEST_F(VelmoAdRowsTest, ListsWithAdsDisabledNeverHoldAdRows) {
    enableListAds(Dictionary{{"Default", Value(placement(1, 2))}});
    auto withAds = makeDataSource(std::nullopt);
    auto withoutAds = makeDataSource(std::nullopt);
    withoutAds->setAdsEnabled(false);
    // A list of one feed's children, never filtered.
    auto feed = ContentItemDAO(db()).contentItemForId(Value(100));
    ASSERT_TRUE(feed);
    auto unfiltered = DataSource::create<VelmoDataSource>(db(), feed);
    unfiltered->setAdsEnabled(false);

    withAds->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    withoutAds->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    const Shape collated = {"1006", "1004", "1003", "1005", "1002", "1001"};
    EXPECT_EQ(shapeOf(withAds->getAllContentItems()),
              (Shape{"1006", "ad", "1004", "1003", "ad", "1005", "1002", "ad", "1001"}));
    EXPECT_EQ(shapeOf(withoutAds->getAllContentItems()), collated);
    EXPECT_EQ(unfiltered->getAllContentItems()->size(), 3u);
    withoutAds->insertAds();
    EXPECT_EQ(shapeOf(withoutAds->getAllContentItems()), collated);

    // A new download adds a story to feed A.
    std::vector<ContentRow> content = velmoContent();
    content.push_back(storyRow(1008, 100, "A4", "|topics|topstories|articles|"));
    importAndAnnounce(content);
    runUntilIdle();

    const Shape refreshed = {"1008", "1006", "1004", "1003", "1005", "1002", "1001"};
    EXPECT_EQ(shapeOf(withoutAds->getAllContentItems()), refreshed);
    Shape feedRows = shapeOf(unfiltered->getAllContentItems());
    std::sort(feedRows.begin(), feedRows.end());
    EXPECT_EQ(feedRows, (Shape{"1001", "1002", "1003", "1008"}));
    // The list with ads has them woven in again after the refresh.
    EXPECT_EQ(shapeOf(withAds->getAllContentItems()),
              (Shape{"1008", "ad", "1006", "1004", "ad", "1003", "1005", "ad", "1002", "1001"}));
}

}  // namespace
}  // namespace velmo::testing
