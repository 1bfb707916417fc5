// The list screen shows its data source's rows, reloads when that data
// source was refreshed, and opens what a tapped row stands for.

#include <gtest/gtest.h>

#include "lists/ArticleViewerHook.h"
#include "lists/ListFixture.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/ZoomList.h"
#include "platform/ui/NavigationController.h"

namespace velmo::testing {
namespace {

class ListScreen : public ListTest {
  protected:
    // navigation is released before the base TearDown, so the screens on its stack go away first.
    void TearDown() override {
        navigation.reset();
        ListTest::TearDown();
    }
    // A list screen at the bottom of a navigation stack, on screen.
    std::shared_ptr<ZoomList> showList(std::shared_ptr<DataSource> source) {
        // The list becomes the only controller and runs a full appearance without animation.
        // runUntilIdle then lets work queued by that appearance finish before the test inspects
        // the list.
        auto list = std::make_shared<ZoomList>(std::move(source));
        navigation = std::make_shared<ui::NavigationController>();
        navigation->setViewControllers({list}, false);
        navigation->beginAppearance(false);
        navigation->endAppearance(false);
        runUntilIdle();
        return list;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ListScreen, RowsDescribeTheDataSourcesItems) {
    // The four sections under topics become four rows, and Features, a generic_group, is described
    // with the kind "group".
    auto list = showList(DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topics")));
    ASSERT_EQ(list->numberOfSections(), 1);
    ASSERT_EQ(list->numberOfRows(0), 4);
    auto features = list->rowInfo(0, 0);
    EXPECT_EQ(features.title, "Features");
    EXPECT_EQ(features.kind, "group");

    // This second list is not on screen but still describes its rows; the first story is "C" (id
    // 1003) with the digest the fixture gave it.
    auto stories = std::make_shared<ZoomList>(
        DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories")));
    auto story = stories->rowInfo(0, 0);
    EXPECT_EQ(story.title, "C");
    EXPECT_EQ(story.digest, "digest-1003");
    EXPECT_EQ(story.kind, "article");
    EXPECT_FALSE(story.isAd);
}

TEST_F(ListScreen, ReloadsOnlyForItsOwnDataSourcesRefresh) {
    // The two sources differ only in their section, so an update from one must not reload a list
    // that shows the other.
    auto mine = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    auto other = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("politics"));
    auto list = showList(mine);
    const auto before = list->reloadCount();

    // The object is cast to const DataSource* so that it is the same kind of address a list
    // compares against its own data source.
    notifications().post(kDataSourceUpdatedNotif, static_cast<const DataSource*>(other.get()));
    EXPECT_EQ(list->reloadCount(), before);

    // The second import refreshes the shown source, which causes exactly one reload; the list's
    // first row is then B2 from the new topstories.
    importAndAnnounce(secondContent());
    EXPECT_EQ(list->reloadCount(), before + 1);
    EXPECT_EQ(list->rowInfo(0, 0).title, "B2");
}

TEST_F(ListScreen, GroupRowOpensANestedListOfItsChildren) {
    auto list = showList(DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topics")));
    // Row 0 of the topics list is the Features group, so selecting it should push a nested list
    // instead of a viewer.
    list->didSelectRow(0, 0);  // Features
    runUntilIdle();

    auto nested = std::dynamic_pointer_cast<ZoomList>(navigation->topViewController());
    ASSERT_TRUE(nested);
    ASSERT_NE(nested, list);
    EXPECT_EQ(nested->title, "Features");
    ASSERT_EQ(nested->numberOfRows(0), 2);
    // The nested list holds the group's two children, expected in the order F2, F1.
    EXPECT_EQ(nested->rowInfo(0, 0).title, "F2");
    EXPECT_EQ(nested->rowInfo(0, 1).title, "F1");
}

// Selecting a story does nothing until a viewer hook is installed. After that the hook gets one
// request naming "ContentItemViewer" and the tapped item, and the viewer it returns is pushed and
// given the item, the title and the data source as delegate.
TEST_F(ListScreen, StoryRowOpensTheInstalledViewerConfiguredForTheRow) {
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    auto list = showList(source);

    // Without a story viewer nothing opens.
    list->didSelectRow(0, 1);
    runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), list);

    std::vector<ArticleViewerRequest> requests;
    // The hook records each request and returns a new RecordingViewer, which then ends up on top
    // of the navigation stack.
    ArticleViewerHook::install([&](const ArticleViewerRequest& request) {
        requests.push_back(request);
        return std::make_shared<RecordingViewer>();
    });
    list->didSelectRow(0, 1);
    runUntilIdle();

    auto viewer = std::dynamic_pointer_cast<RecordingViewer>(navigation->topViewController());
    ASSERT_TRUE(viewer);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].interfaceFile, "ContentItemViewer");
    EXPECT_EQ(requests[0].item->title(), "B");
    EXPECT_EQ(viewer->item->title(), "B");
    EXPECT_EQ(viewer->delegate.lock(), source);
    EXPECT_EQ(viewer->title, "B");
    // The test expects both previous and next to be enabled for row 1, which has a row on each
    // side.
    EXPECT_EQ(viewer->previousEnabled, true);
    EXPECT_EQ(viewer->nextEnabled, true);
}

}  // namespace
}  // namespace velmo::testing
