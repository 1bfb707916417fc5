// The story lists' filter: the tags remembered in the preferences, the ad
// section taken from them, duplicates removed, feeds collated, the weather
// row on top of the top stories, streaming restarted for the feeds, and the
// story viewer the rows open.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "lists/ArticleViewerHook.h"
#include "platform/ui/ViewController.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "velmolists/VelmoListFixture.h"

namespace velmo::testing {
namespace {

using platform::LocationAuthorizationStatus;

// Inherits VelmoListTest's setup, so every test starts from velmoContent() already imported into
// the database.
class VelmoFilterTest : public VelmoListTest {};

TEST_F(VelmoFilterTest, RemembersTheTagsAndTakesTheAdSectionFromThem) {
    // The tag list passed to filterByTags, and the ad section key expected afterwards.
    struct Case {
        std::vector<std::string> tags;
        std::optional<std::string> section;  // after the filter
    };
    // Two tags give the first tag ("politics"); three give the middle one ("world"). One tag or
    // four keep the "earlier" key set before filtering.
    const std::vector<Case> cases = {
        {{"politics", "articles"}, "politics"},
        {{"topics", "world", "articles"}, "world"},
        // Other counts leave the section as it was.
        {{"topics"}, "earlier"},
        {{"topics", "world", "articles", "extra"}, "earlier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags.size());
        auto dataSource = makeDataSource("TagFilter");
        // Pre-set so that the one-tag and four-tag cases have a value to keep, which tells "left
        // unchanged" apart from "cleared".
        dataSource->setAdSectionKey("earlier");
        dataSource->filterByTags(c.tags, nullptr, std::string("id desc"));

        EXPECT_EQ(dataSource->adSectionKey(), c.section);
        // The top-level category is the first tag whatever the count.
        EXPECT_EQ(dataSource->topLevelCategory(), c.tags.front());
        // With the key "TagFilter", the whole tag list is stored in order, including tags the
        // section was not taken from.
        const std::optional<Array> stored = preferences().arrayForKey("TagFilter");
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, Array(c.tags.begin(), c.tags.end()));
    }

    // Without a key nothing is stored.
    preferences().removeObjectForKey("TagFilter");
    auto unsaved = makeDataSource(std::nullopt);
    unsaved->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    EXPECT_FALSE(preferences().hasStoredValue("TagFilter"));
}

// Only the topstories entry sets a start index (5). The spacing of 12 is what the data source
// reports when the entry gives no spacing key.
TEST_F(VelmoFilterTest, TopStoriesTakeTheKeysOfTheirPlacementEntryUpFront) {
    // Ads are not available, so only the preset can change the numbers.
    QXConfigManager::configureWithDictionary(
        Dictionary{{"ListAdPlacement",
                    Value(Dictionary{{"topstories", Value(Dictionary{{"TableViewAdStartAfterIndex",
                                                                      Value(5)}})}})}},
        true);
    auto dataSource = makeDataSource("TagFilter");
    dataSource->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    EXPECT_EQ(dataSource->raftAdStartAfterIndex(), 5u);
    EXPECT_EQ(dataSource->raftAdSpacingAfterIndex(), 12u);
}

TEST_F(VelmoFilterTest, RemovesDuplicatesCollatesFeedsAndRestartsStreamingForThem) {
    // 1007 (feed B) is the story 1003 (feed A) again under another address.
    std::vector<ContentRow> content = velmoContent();
    // 1007 is newer than every other top story. The test expects the newer copy kept and the older
    // 1003 dropped.
    content.push_back(storyRow(1007, 101, "B2", "|topics|topstories|articles|"));
    content.back().sourceUrl = "http://other.example/local/1003-copy";
    ASSERT_TRUE(importRows(content));

    auto dataSource = makeDataSource(std::nullopt);
    // Collation orders feeds by their newest story, B (1007), C (1006), A (1002), then takes one
    // story per feed per round: 1007, 1006, 1002, then 1004, 1005, 1001.
    dataSource->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));

    // Newest first: 1007B 1006C 1005C 1004B (1003A gone) 1002A 1001A.
    EXPECT_EQ(idsOf(dataSource->getAllContentItems()),
              (std::vector<std::int64_t>{1007, 1006, 1002, 1004, 1005, 1001}));
    // parentsOrdering holds only the first round, the leading story of each feed.
    EXPECT_EQ(idsOf(std::make_shared<const ContentItemList>(dataSource->parentsOrdering())),
              (std::vector<std::int64_t>{1007, 1006, 1002}));

    std::vector<std::int64_t> parents;
    for (const auto& parent : dataSource->parents())
        parents.push_back(parent->pk());
    // Feed ids come out in the same order as the collation rounds.
    EXPECT_EQ(parents, (std::vector<std::int64_t>{101, 102, 100}));
    ASSERT_TRUE(dataSource->helperForParent(100));
    // Each feed's helper keeps the largest id left after duplicates are removed. Feed A's is 1002,
    // not 1003; feed B's is the added 1007.
    EXPECT_EQ(dataSource->helperForParent(100)->maxKnownId(), 1002);
    EXPECT_EQ(dataSource->helperForParent(101)->maxKnownId(), 1007);
}

class VelmoWeatherRowTest : public VelmoListTest {
  protected:
    // Sets both the services switch and the authorization status, because the weather row depends
    // on each.
    void setLocation(bool enabled, LocationAuthorizationStatus status) {
        platform().location().setServicesEnabled(enabled);
        platform().location().setAuthorizationStatus(status);
    }
};

// Each case breaks one condition. The row needs the exact top-stories tags ending in "articles", a
// saved filter key, services on, and a status of NotDetermined or Authorized.
TEST_F(VelmoWeatherRowTest, HeadsTheTopStoriesArticlesWhileLocationMayBeUsed) {
    const std::vector<std::string> politics = {"topics", "politics", "articles"};
    const std::vector<std::string> videos = {"topics", "topstories", "videos"};
    struct Case {
        const char* name;
        std::vector<std::string> tags;
        std::optional<std::string> savedFilterKey;
        bool servicesEnabled;
        LocationAuthorizationStatus status;
        bool weather;
    };
    const std::vector<Case> cases = {
        {"not asked yet", kTopStoriesTags, "TagFilter", true,
         LocationAuthorizationStatus::NotDetermined, true},
        {"allowed", kTopStoriesTags, "TagFilter", true, LocationAuthorizationStatus::Authorized,
         true},
        {"denied", kTopStoriesTags, "TagFilter", true, LocationAuthorizationStatus::Denied, false},
        {"restricted", kTopStoriesTags, "TagFilter", true, LocationAuthorizationStatus::Restricted,
         false},
        {"services off", kTopStoriesTags, "TagFilter", false,
         LocationAuthorizationStatus::Authorized, false},
        {"other section", politics, "TagFilter", true, LocationAuthorizationStatus::NotDetermined,
         false},
        {"last tag not articles", videos, "TagFilter", true,
         LocationAuthorizationStatus::NotDetermined, false},
        {"tags not remembered", kTopStoriesTags, std::nullopt, true,
         LocationAuthorizationStatus::NotDetermined, false},
    };
    // Every story carries every tag the cases filter by.
    std::vector<ContentRow> content = velmoContent();
    // Retags every top story so the politics and videos filters match the same six stories. Any
    // difference in row count then comes only from the weather row.
    for (auto& row : content) {
        if (row.tags && row.tags->find("topstories") != std::string::npos)
            row.tags = "|topics|topstories|politics|articles|videos|";
    }
    ASSERT_TRUE(importRows(content));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without tags stored by the case before it.
        preferences().removeObjectForKey("TagFilter");
        setLocation(c.servicesEnabled, c.status);
        auto dataSource = makeDataSource(c.savedFilterKey);
        dataSource->filterByTags(c.tags, nullptr, std::string("id desc"));

        const auto rows = dataSource->getAllContentItems();
        // Seven rows means the six stories plus the weather row.
        ASSERT_EQ(rows->size(), c.weather ? 7u : 6u);
        const auto& first = rows->front();
        EXPECT_EQ(first->title() == VelmoDataSource::kWeatherRowTitle, c.weather);
        if (c.weather) {
            // Its parent is that of the first story; it opens nothing.
            ASSERT_TRUE(first->parent());
            // The weather row is inserted ahead of the newest story, 1006, which moves to index 1
            // rather than being replaced.
            EXPECT_EQ(first->parent()->pk(), (*rows)[1]->parent()->pk());
            EXPECT_EQ(shapeOf(rows).at(1), "1006");
        }
    }
}

// With every top story removed the filter matches nothing. The list stays empty even though the
// key is saved, so the weather row needs at least one story below it.
TEST_F(VelmoWeatherRowTest, IsNotAddedToAnEmptyList) {
    std::vector<ContentRow> content = velmoContent();
    std::erase_if(content, [](const ContentRow& row) {
        return row.tags && row.tags->find("topstories") != std::string::npos;
    });
    ASSERT_TRUE(importRows(content));
    auto dataSource = makeDataSource("TagFilter");
    dataSource->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    EXPECT_TRUE(dataSource->getAllContentItems()->empty());
    EXPECT_TRUE(dataSource->parentsOrdering().empty());
}

TEST_F(VelmoFilterTest, OpensStoriesInTheStoryViewerWithTheListsAdSection) {
    std::vector<ArticleViewerRequest> requests;
    // Records each request and returns a plain controller, so a non-null result shows the hook
    // ran.
    ArticleViewerHook::install([&](const ArticleViewerRequest& request) {
        requests.push_back(request);
        return std::make_shared<ui::ViewController>();
    });
    // Ads start after row 1 and follow every 2 stories. The stories are collated C, B, A by newest
    // story: 1006, 1004, 1003, then 1005, 1002, then 1001.
    enableListAds(
        Dictionary{{"Default", Value(Dictionary{{"TableViewAdStartAfterIndex", Value(1)},
                                                {"TableViewAdSpacingAfterIndex", Value(2)}})}});
    auto dataSource = makeDataSource(std::nullopt);
    dataSource->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    ASSERT_EQ(shapeOf(dataSource->getAllContentItems()),
              (std::vector<std::string>{"1006", "ad", "1004", "1003", "ad", "1005", "1002", "ad",
                                        "1001"}));

    // Row 1 is an ad and row 42 is past the nine rows. Both return null without calling the hook.
    EXPECT_FALSE(dataSource->viewControllerForSelectedIndexPath(IndexPath{1, 0}));
    EXPECT_FALSE(dataSource->viewControllerForSelectedIndexPath(IndexPath{42, 0}));
    EXPECT_TRUE(requests.empty());

    // Row 2 is story 1004, the second story once the ad at row 1 is skipped.
    EXPECT_TRUE(dataSource->viewControllerForSelectedIndexPath(IndexPath{2, 0}));
    ASSERT_EQ(requests.size(), 1u);
    const ArticleViewerRequest& request = requests.front();
    EXPECT_EQ(request.interfaceFile, "VelmoContentItemViewer");
    EXPECT_EQ(request.adAreaName, "topstories");
    EXPECT_EQ(request.dataSource.get(), dataSource.get());
    ASSERT_TRUE(request.item);
    EXPECT_EQ(request.item->pk(), 1004);
    EXPECT_TRUE(request.loadItem);
    // The swipe list holds the six stories' digests in list order with the ad rows left out.
    EXPECT_EQ(request.swipeList,
              (std::vector<std::string>{"digest-1006", "digest-1004", "digest-1003", "digest-1005",
                                        "digest-1002", "digest-1001"}));
}

}  // namespace
}  // namespace velmo::testing
