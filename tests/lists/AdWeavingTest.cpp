// Where list ad rows go: the placement entry of the list's section (else
// "Default"), the tall-screen spacing, and the conditions under which no ad
// row is placed; then the row list, its snapshot without ads and the filters
// of a data source that weaves.

#include <gtest/gtest.h>

#include "ads/QenvoAdConfigurationManager.h"
#include "ads/StandardBannerAdTableViewCell.h"
#include "lists/ListFixture.h"
#include "lists/WovenArticleAndRaftAdDataSource.h"
#include "lists/ZoomList.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {
namespace {

// Builds one section's entry; the key with the _568 suffix is added only when a tall-screen
// spacing is given, so entries without it test the fallback to the plain spacing.
Value placementEntry(std::int64_t start, std::int64_t spacing,
                     std::optional<std::int64_t> tallSpacing = std::nullopt) {
    Dictionary entry{{"TableViewAdStartAfterIndex", Value(start)},
                     {"TableViewAdSpacingAfterIndex", Value(spacing)}};
    if (tallSpacing)
        entry.set("TableViewAdSpacingAfterIndex_568", Value(*tallSpacing));
    return Value(std::move(entry));
}

class AdWeavingTest : public ListTest {
  protected:
    // Each test starts with list ads on; cases that need them off call enableListAds again.
    void SetUp() override {
        ListTest::SetUp();
        enableListAds(true);
    }
    // List ads with site 7 and zone 31 for every section, or ads off.
    static void enableListAds(bool enabled) {
        // Site 7 and zone 31 sit under Defaults of the list zone; the banner test later expects
        // zone 31 in the ad request.
        Dictionary zone{
            {"Defaults", Value(Dictionary{{"SiteId", Value(7)}, {"ZoneId", Value(31)}})}};
        QenvoAdConfigurationManager::configureWithDictionary(
            Dictionary{{"Advertising",
                        Value(Dictionary{{"AdsEnabled", Value(enabled)}, {"list", Value(zone)}})}});
    }
    // With nullopt the configuration has no ListAdPlacement at all, which the "no placement
    // section" case relies on.
    static void configurePlacement(std::optional<Dictionary> placement) {
        Dictionary configuration;
        if (placement)
            configuration.set("ListAdPlacement", Value(*placement));
        QXConfigManager::configureWithDictionary(configuration);
    }

    // The rows come from topstories whatever section is given; only the ad section key changes,
    // which picks the placement entry and the key the ad rows carry.
    std::shared_ptr<WovenArticleAndRaftAdDataSource> source(const std::string& section) {
        auto made =
            DataSource::create<WovenArticleAndRaftAdDataSource>(db(), itemWithKey("topstories"));
        made->setAdSectionKey(section);
        return made;
    }

    // Stories get descending pks from 5000 and titles S0, S1 and so on, none of them an ad.
    static ContentItemList stories(int count) {
        ContentItemList items;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_shared<ContentItem>();
            item->setPk(5000 - i);
            item->setTitle("S" + std::to_string(i));
            items.push_back(item);
        }
        return items;
    }

    static std::vector<std::size_t> adIndexes(const ContentItemList& items) {
        std::vector<std::size_t> indexes;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->isAd())
                indexes.push_back(i);
        }
        return indexes;
    }
};

// One weaving scenario: ads holds the expected ad positions in the woven list; screen height,
// network and ad availability default to a 568-point screen, online, with ads on.
struct WeaveCase {
    const char* name;
    std::optional<Dictionary> placement;  // the "ListAdPlacement" section
    std::string section;
    int stories;
    std::vector<std::size_t> ads;
    bool inserted;
    double screenHeight = 568;
    bool online = true;
    bool adsAvailable = true;
};

TEST_F(AdWeavingTest, AdRowsGoWhereThePlacementEntryOfTheSectionSays) {
    const Dictionary topStories{{"topstories", placementEntry(2, 12)}};
    // Worked example for start 2, spacing 12 over 30 stories: the first ad at index 2, then one
    // after every 12 stories, at 15 and 28, giving 33 rows. With Default's 1 and 3 over 8 stories:
    // 1, 5, 9, and row 10 is a story. The tall spacing 8 gives 2, 11, 20, 29. A list of 2 rows
    // reports inserted yet places no ad.
    const WeaveCase cases[] = {
        {"start 2, spacing 12", topStories, "topstories", 30, {2, 15, 28}, true},
        {"start 0, spacing 0",
         Dictionary{{"topstories", placementEntry(0, 0)}},
         "topstories",
         30,
         {},
         false},
        {"start 0 puts an ad on top",
         Dictionary{{"topstories", placementEntry(0, 3)}},
         "topstories",
         5,
         {0, 4},
         true},
        {"a section without an entry uses Default",
         Dictionary{{"topstories", placementEntry(2, 12)}, {"Default", placementEntry(1, 3)}},
         "search",
         8,
         {1, 5, 9},
         true},
        {"no entry and no Default keeps 2 and 12",
         Dictionary{{"other", placementEntry(1, 1)}},
         "topstories",
         16,
         {2, 15},
         true},
        {"568 spacing on a tall screen",
         Dictionary{{"topstories", placementEntry(2, 12, 8)}},
         "topstories",
         30,
         {2, 11, 20, 29},
         true},
        {"568 spacing 0 keeps the spacing",
         Dictionary{{"topstories", placementEntry(2, 12, 0)}},
         "topstories",
         30,
         {2, 15, 28},
         true},
        {"568 spacing ignored on a 480-point screen",
         Dictionary{{"topstories", placementEntry(2, 12, 8)}},
         "topstories",
         30,
         {2, 15, 28},
         true,
         480},
        {"a start without a spacing",
         Dictionary{{"topstories", placementEntry(3, 0)}},
         "topstories",
         30,
         {},
         false},
        {"no placement section", std::nullopt, "topstories", 30, {}, false},
        {"offline", topStories, "topstories", 30, {}, false, 568, false},
        {"list ads unavailable", topStories, "topstories", 30, {}, false, 568, true, false},
        {"empty list", topStories, "topstories", 0, {}, false},
        {"one row", topStories, "topstories", 1, {}, false},
        {"too short for an ad", topStories, "topstories", 2, {}, true},
        {"an ad is always followed by a story", topStories, "topstories", 3, {2}, true},
    };
    // Platform state carries over between cases, so each case sets placement, screen height,
    // network and ad availability again.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        configurePlacement(each.placement);
        platform().device().screenSize.height = each.screenHeight;
        platform().setOffline(!each.online);
        enableListAds(each.adsAvailable);

        auto list = source(each.section);
        ContentItemList items = stories(each.stories);
        // The end index is inclusive; for the empty list it is -1.
        const bool inserted =
            list->insertAdsInto(items, 0, static_cast<std::int64_t>(items.size()) - 1);
        EXPECT_EQ(inserted, each.inserted);
        EXPECT_EQ(adIndexes(items), each.ads);
        // The list grows by exactly one row per ad.
        EXPECT_EQ(items.size(), static_cast<std::size_t>(each.stories) + each.ads.size());
        if (!items.empty()) {
            EXPECT_FALSE(items.back()->isAd());
        }
        for (auto index : adIndexes(items))
            EXPECT_EQ(items[index]->appUniqueKey(), each.section);
    }
}

TEST_F(AdWeavingTest, WeavingAPartOfTheListContinuesTheSpacing) {
    // Start 2, spacing 3: over 6 stories the ads land at 2 and 6, giving 8 rows.
    configurePlacement(Dictionary{{"topstories", placementEntry(2, 3)}});
    auto list = source("topstories");
    ContentItemList items = stories(6);
    ASSERT_TRUE(list->insertAdsInto(items, 0, 5));
    ASSERT_EQ(adIndexes(items), (std::vector<std::size_t>{2, 6}));
    // Older stories appended after the woven rows continue the pattern.
    ContentItemList more = stories(6);
    items.insert(items.end(), more.begin(), more.end());
    // Index 8 is the first appended story; the spacing counts on from the ad at 6 (stories at 7,
    // 8, 9), so the next ads land at 10 and 14 and the 14 rows become 16.
    EXPECT_TRUE(list->insertAdsInto(items, 8, static_cast<std::int64_t>(items.size()) - 1));
    EXPECT_EQ(adIndexes(items), (std::vector<std::size_t>{2, 6, 10, 14}));
    EXPECT_EQ(items.size(), 16u);
    // A range of one row gets no ad.
    EXPECT_FALSE(list->insertAdsInto(items, 5, 5));
}

TEST_F(AdWeavingTest, OneAdRowGoesAtAnIndexUpToTheCount) {
    auto list = source("search");
    ContentItemList empty;
    // An index from 0 up to the count is accepted, so 2 appends after the last of two stories; an
    // empty list, a negative index or one past the count is refused.
    EXPECT_FALSE(list->insertAdInto(empty, 0));
    ContentItemList two = stories(2);
    EXPECT_FALSE(list->insertAdInto(two, 3));
    EXPECT_FALSE(list->insertAdInto(two, -1));
    EXPECT_TRUE(list->insertAdInto(two, 2));
    EXPECT_EQ(adIndexes(two), (std::vector<std::size_t>{2}));
    platform().setOffline(true);
    // Offline, even a valid index is refused.
    EXPECT_FALSE(list->insertAdInto(two, 0));
}

TEST_F(AdWeavingTest, TheRowListCarriesAdsAndTheSnapshotHoldsTheStories) {
    // Start 1, spacing 1 over topstories' three children puts an ad between each pair.
    configurePlacement(Dictionary{{"topstories", placementEntry(1, 1)}});
    auto list = source("topstories");

    // The first build weaves: C ad B ad A.
    EXPECT_EQ(titlesOf(list->getAllContentItems()),
              (std::vector<std::string>{"C", "ad", "B", "ad", "A"}));
    // allContentItemsSansAds returns the stories as they were before weaving.
    EXPECT_EQ(titlesOf(list->allContentItemsSansAds()), (std::vector<std::string>{"C", "B", "A"}));

    // Weaving again starts from the stories: no doubled ad rows.
    list->insertAds();
    EXPECT_EQ(titlesOf(list->getAllContentItems()),
              (std::vector<std::string>{"C", "ad", "B", "ad", "A"}));

    // Replacing the row list drops the snapshot.
    auto only = itemWithId(1010);
    list->setAllContentItems({only});
    EXPECT_EQ(titlesOf(list->allContentItemsSansAds()), (std::vector<std::string>{"P1"}));

    // Dropping the row list behind the weave's back does not bring the old
    // snapshot back.
    list->insertAds();
    // insertAds first takes a new snapshot of C, B, A; clearing the row list afterwards leaves
    // that snapshot in place.
    list->clearAllContentItems();
    EXPECT_EQ(titlesOf(list->allContentItemsSansAds()), (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(AdWeavingTest, FiltersAreFollowedByTheirAdRows) {
    // topics has no entry of its own, so Default's start 1, spacing 1 applies.
    configurePlacement(Dictionary{{"Default", placementEntry(1, 1)}});
    auto list = source("topics");
    // Six tagged stories in id-descending order, with an ad after each but the last.
    list->filterByTags({"articles"}, nullptr, std::string("id desc"));
    EXPECT_EQ(
        titlesOf(list->getAllContentItems()),
        (std::vector<std::string>{"F2", "ad", "F1", "ad", "N1", "ad", "P1", "ad", "B", "ad", "A"}));
    // With the last argument 2 the result holds two stories, C and B, and one ad between them.
    list->filterByTags({"topstories"}, nullptr, std::string("id desc"), std::nullopt, 2);
    EXPECT_EQ(titlesOf(list->getAllContentItems()), (std::vector<std::string>{"C", "ad", "B"}));
}

TEST_F(AdWeavingTest, TheViewerStepsOverTheAdRow) {
    configurePlacement(Dictionary{{"topstories", placementEntry(1, 1)}});
    auto list = source("topstories");
    ASSERT_EQ(titlesOf(list->getAllContentItems()),
              (std::vector<std::string>{"C", "ad", "B", "ad", "A"}));
    RecordingViewer viewer;
    list->configureViewer(viewer, IndexPath{0, 0});
    // Next from C at row 0 skips the ad at row 1 and lands on B.
    list->viewerDidPressNextButton(viewer);
    ASSERT_TRUE(viewer.item);
    EXPECT_EQ(viewer.item->title(), "B");
    list->viewerDidPressNextButton(viewer);
    EXPECT_EQ(viewer.item->title(), "A");
    list->viewerDidPressPreviousButton(viewer);
    EXPECT_EQ(viewer.item->title(), "B");
    // The selected row counts ad rows: B sits at row 2 of C, ad, B, ad, A.
    EXPECT_EQ(list->selectedIndexPath()->row, 2);
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// The list screen's ad rows show a banner cell, which asks for its banner
// each time a backend shows the row, no more often than its spacing allows.
TEST_F(AdWeavingTest, AnAdRowShowsItsBannerCell) {
    // Start 2, spacing 3 over six stories: ad rows at 2 and 6.
    configurePlacement(Dictionary{{"topstories", placementEntry(2, 3)}});
    auto rows = source("topstories");
    ContentItemList items = stories(6);
    ASSERT_TRUE(rows->insertAdsInto(items, 0, 5));
    rows->setAllContentItems(items);
    auto list = std::make_shared<ZoomList>(rows);
    auto& ads = platform().adServer();
    ads.setAnswer(platform::HeadlessAdAnswer::received(0.2));

    // Row 0 is a story, so it has no ad view.
    EXPECT_FALSE(list->adRowView(0, 0));
    ASSERT_TRUE(list->rowInfo(0, 2).isAd);
    auto shown = list->adRowView(0, 2);
    ASSERT_TRUE(shown);
    ASSERT_EQ(ads.requestLog().size(), 1u);
    // Zone 31 comes from enableListAds in SetUp; the section parameter is the ad section key.
    EXPECT_EQ(ads.requestLog().back().zone, 31);
    EXPECT_EQ(ads.requestLog().back().parameters["section"].stringValue(), "topstories");

    // Shown again at once: the same cell, and no second request.
    EXPECT_EQ(list->adRowView(0, 2), shown);
    // One second on, the banner exists and sits inside the shown row, still from the single
    // request.
    advance(1);
    auto banner = list->adCell(IndexPath{2, 0})->banner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->view()->isDescendantOf(*shown));
    EXPECT_EQ(ads.requestLog().size(), 1u);

    // After 2.5 seconds in all, showing the row again makes a second request; at one second it did
    // not.
    advance(1.5);
    list->adRowView(0, 2);
    EXPECT_EQ(ads.requestLog().size(), 2u);
    // The other ad row has a cell of its own.
    auto second = list->adRowView(0, 6);
    ASSERT_TRUE(second);
    EXPECT_NE(second, shown);
    EXPECT_EQ(ads.requestLog().size(), 3u);
}

}  // namespace
}  // namespace velmo::testing
