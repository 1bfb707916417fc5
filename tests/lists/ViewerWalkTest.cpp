// The walks a story viewer makes through a list (previous/next, the swipe
// list, opening a row) never land on an ad row.

#include <gtest/gtest.h>

#include "lists/ArticleViewerHook.h"
#include "lists/ListFixture.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/WovenMultiSectionDataSource.h"

namespace velmo::testing {
namespace {

// Builds a list on the "topstories" item with its rows set directly. Each "ad" becomes an ad item,
// and each story gets a pk equal to its position plus one, so {"A", "ad", "B"} gives A pk 1 and B
// pk 3.
class ViewerWalk : public ListTest {
  protected:
    // Rows of stories (by title) and ad rows ("ad"), from the first content.
    std::shared_ptr<WovenArticleDataSource> sourceWithRows(const std::vector<std::string>& rows) {
        auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
        ContentItemList items;
        for (const auto& row : rows) {
            if (row == "ad") {
                items.push_back(ContentItem::contentItemAsAd("topstories"));
                continue;
            }
            auto item = std::make_shared<ContentItem>();
            item->setTitle(row);
            item->setDigest("digest-" + row);
            item->setPk(static_cast<std::int64_t>(items.size()) + 1);
            items.push_back(item);
        }
        source->setAllContentItems(items);
        return source;
    }
};

// One walk: the rows, the start row, the expected button states, and the titles shown after next
// and after previous.
struct WalkCase {
    const char* name;
    std::vector<std::string> rows;
    std::int64_t start;
    bool previousEnabled;
    bool nextEnabled;
    std::string afterNext;      // title shown after "next" ("" = unchanged)
    std::string afterPrevious;  // title shown after "previous" from the start
};

TEST_F(ViewerWalk, PreviousAndNextSkipAdRowsAndStopAtTheEnds) {
    // In "ad before the story" the walk starts at B, row 2: previous skips the ad in row 1 and
    // shows A, and next stays on B because no story follows. In "ads at the end" next is off on B
    // because only ads follow it.
    const WalkCase cases[] = {
        {"first of three", {"A", "B", "C"}, 0, false, true, "B", "A"},
        {"last of three", {"A", "B", "C"}, 2, true, false, "C", "B"},
        {"ad after the story", {"A", "ad", "B"}, 0, false, true, "B", "A"},
        {"ad before the story", {"A", "ad", "B"}, 2, true, false, "B", "A"},
        {"ad at the top", {"ad", "A", "B"}, 1, false, true, "B", "A"},
        {"ads at the end", {"A", "B", "ad", "ad"}, 1, true, false, "B", "A"},
        {"two ads in a row", {"A", "ad", "ad", "B"}, 0, false, true, "B", "A"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto source = sourceWithRows(each.rows);
        RecordingViewer viewer;
        // Configuring sets the item, both button states and the delegate from the start row.
        source->configureViewer(viewer, IndexPath{each.start, 0});
        ASSERT_TRUE(viewer.item);
        EXPECT_EQ(viewer.previousEnabled, each.previousEnabled);
        EXPECT_EQ(viewer.nextEnabled, each.nextEnabled);
        EXPECT_EQ(viewer.delegate.lock(), source);

        source->viewerDidPressNextButton(viewer);
        EXPECT_EQ(viewer.item->title(), each.afterNext);
        EXPECT_FALSE(viewer.item->isAd());

        // Reconfiguring puts the viewer back on the start row, so previous is walked from there
        // and not from where next left it.
        source->configureViewer(viewer, IndexPath{each.start, 0});
        source->viewerDidPressPreviousButton(viewer);
        EXPECT_EQ(viewer.item->title(), each.afterPrevious);
        EXPECT_FALSE(viewer.item->isAd());
    }
}

// Row 1 is the ad: configuring leaves the viewer empty with nothing selected, and selecting it
// makes no viewer. Row 2 makes one viewer showing B and becomes the selection.
TEST_F(ViewerWalk, AdRowIsNeverHandedToAViewer) {
    auto source = sourceWithRows({"A", "ad", "B"});
    int made = 0;
    ArticleViewerHook::install([&](const ArticleViewerRequest&) {
        ++made;
        return std::make_shared<RecordingViewer>();
    });

    RecordingViewer viewer;
    source->configureViewer(viewer, IndexPath{1, 0});
    EXPECT_FALSE(viewer.item);
    EXPECT_FALSE(source->selectedIndexPath());
    EXPECT_FALSE(source->viewControllerForSelectedIndexPath(IndexPath{1, 0}));
    EXPECT_EQ(made, 0);

    auto opened = std::dynamic_pointer_cast<RecordingViewer>(
        source->viewControllerForSelectedIndexPath(IndexPath{2, 0}));
    ASSERT_TRUE(opened);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(opened->item->title(), "B");
    EXPECT_EQ(source->selectedIndexPath(), (IndexPath{2, 0}));
}

// Without a configured row the buttons have nothing to walk from, so the viewer stays empty.
TEST_F(ViewerWalk, WithoutAStoredRowPreviousAndNextDoNothing) {
    auto source = sourceWithRows({"A", "B"});
    RecordingViewer viewer;
    source->viewerDidPressNextButton(viewer);
    source->viewerDidPressPreviousButton(viewer);
    EXPECT_FALSE(viewer.item);
}

TEST_F(ViewerWalk, SwipeListHoldsTheStoriesOnlyInRowOrder) {
    auto source = sourceWithRows({"A", "ad", "B", "ad"});
    // Ad rows add no digests, and stories keep their row order.
    EXPECT_EQ(source->generateMWSwipeList(), (std::vector<std::string>{"digest-A", "digest-B"}));
}

TEST_F(ViewerWalk, MultiSectionWalksStayInsideTheirSection) {
    auto source = DataSource::create<WovenMultiSectionDataSource>(db(), itemWithKey("topics"));
    // One section per list under "topics", newest id first: Features,
    // Unkeyed, Politics, Top Stories.
    ASSERT_EQ(source->sectionCount(), 4);
    EXPECT_EQ(source->dataCountForSection(3), 3);
    EXPECT_EQ(source->contentItemAtIndexPath(IndexPath{0, 0})->title(), "F2");

    RecordingViewer viewer;
    // Row 1 of section 3 is B; next goes to A, the section's last story, even though other
    // sections hold more stories.
    source->configureViewer(viewer, IndexPath{1, 3});
    EXPECT_EQ(viewer.item->title(), "B");
    EXPECT_EQ(viewer.previousEnabled, true);
    EXPECT_EQ(viewer.nextEnabled, true);
    source->viewerDidPressNextButton(viewer);
    EXPECT_EQ(viewer.item->title(), "A");
    EXPECT_EQ(viewer.nextEnabled, false) << "the section's last story";

    // P1 is alone in its section, so both buttons are off.
    source->configureViewer(viewer, IndexPath{0, 2});
    EXPECT_EQ(viewer.item->title(), "P1");
    EXPECT_EQ(viewer.previousEnabled, false);
    EXPECT_EQ(viewer.nextEnabled, false);
}

TEST_F(ViewerWalk, MultiSectionChildrenAreLookedUpAgainAfterAnImport) {
    auto source = DataSource::create<WovenMultiSectionDataSource>(db(), itemWithKey("topics"));
    EXPECT_EQ(source->contentItemAtIndexPath(IndexPath{0, 2})->title(), "P1");
    // After the second content is imported and announced, the source has three sections and row 0
    // of section 2 shows P2, so the children were read again.
    importAndAnnounce(secondContent());
    ASSERT_EQ(source->sectionCount(), 3);
    EXPECT_EQ(source->contentItemAtIndexPath(IndexPath{0, 2})->title(), "P2");
}

}  // namespace
}  // namespace velmo::testing
