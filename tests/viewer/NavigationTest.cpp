// Moving between stories: navigateTo in place or pushed, the page's report
// enabling previous and next, native next without a reload, the screen's
// comings and goings told to the page, reloads after a data source refresh.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ReadStatusManager.h"
#include "Classes/QenvoAppDelegateBase.h"
#include "ViewerFixture.h"
#include "lists/DataSource.h"

namespace velmo::testing {
namespace {

std::size_t count(const std::vector<std::string>& scripts, const std::string& script) {
    return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), script));
}

std::string digestOf(const ContentItemViewer& viewer) {
    return viewer.contentItem() ? viewer.contentItem()->digest().value_or("") : "";
}

TEST_F(ViewerTest, NavigateToWithoutHistoryReloadsThisScreenAndWithHistoryPushesOne) {
    auto viewer = openStory("d1");
    const std::size_t stack = navigation->viewControllers().size();

    // history=NO (as the page writes it): the same screen shows d2.
    request(*viewer, "zz://NativeUICommand.navigateTo?requestId=4&digest=d2&history=NO");
    EXPECT_EQ(navigation->viewControllers().size(), stack);
    EXPECT_EQ(digestOf(*viewer), "d2");
    ASSERT_EQ(page(*viewer)->loads().size(), 2u);
    // The page's own arguments go into the address, in their order.
    EXPECT_NE(page(*viewer)->loads()[1].url.find("?requestId=4&digest=d2&history=NO&w="),
              std::string::npos)
        << page(*viewer)->loads()[1].url;

    // Without history (and with history true): a new screen is pushed.
    for (const std::string query : {"digest=d3", "digest=d4&history=YES"}) {
        auto before = navigation->viewControllers().size();
        request(*viewer, "zz://NativeUICommand.navigateTo?requestId=5&" + query);
        ASSERT_EQ(navigation->viewControllers().size(), before + 1) << query;
        auto pushed =
            std::dynamic_pointer_cast<VelmoMarrowcapViewer>(navigation->topViewController());
        ASSERT_TRUE(pushed);
        EXPECT_NE(pushed, viewer);
        EXPECT_EQ(digestOf(*pushed), query.substr(7, 2));
        ASSERT_TRUE(page(*pushed));
        ASSERT_EQ(page(*pushed)->loads().size(), 1u);
        EXPECT_NE(page(*pushed)->loads()[0].url.find(query), std::string::npos);
        navigation->popViewController(false);
        runUntilIdle();
    }
    EXPECT_EQ(digestOf(*viewer), "d2");
}

TEST_F(ViewerTest, NavigateToNothingOrToAnUnknownStoryChangesNothing) {
    auto viewer = openStory("d1");
    const std::size_t stack = navigation->viewControllers().size();
    for (const std::string url :
         {"zz://NativeUICommand.navigateTo",
          "zz://NativeUICommand.navigateTo?requestId=1&digest=nope",
          "zz://NativeUICommand.navigateTo?requestId=1&digest=nope&history=NO"}) {
        request(*viewer, url);
        EXPECT_EQ(navigation->viewControllers().size(), stack) << url;
        EXPECT_EQ(page(*viewer)->loads().size(), 1u) << url;
        EXPECT_EQ(digestOf(*viewer), "d1") << url;
    }
}

TEST_F(ViewerTest, PageReportEnablesDirectionsAndNextMovesWithoutReloading) {
    auto viewer = openStory("d2", {"d1", "d2", "d3"});
    request(*viewer, "zz://NativeUICommand.viewUpdated?requestId=2&next=d3");
    EXPECT_TRUE(viewer->nextEnabled());
    EXPECT_FALSE(viewer->previousEnabled());
    EXPECT_EQ(viewer->nextItemDigest(), std::optional<std::string>("d3"));

    // No previous: a right swipe does nothing.
    page(*viewer)->clearRecords();
    viewer->swipeRight();
    runUntilIdle();
    EXPECT_TRUE(page(*viewer)->scripts().empty());
    EXPECT_EQ(digestOf(*viewer), "d2");

    // Next: the page is told, not reloaded; the parameters follow.
    viewer->swipeLeft();
    runUntilIdle();
    EXPECT_EQ(page(*viewer)->scripts(),
              std::vector<std::string>{"Api.fireNativeButton( 'Next' );"});
    EXPECT_TRUE(page(*viewer)->loads().empty());
    EXPECT_EQ(digestOf(*viewer), "d3");
    EXPECT_EQ(viewer->navigateToParameters().get("digest"), Value("d3"));
    // A reload after a failure comes back to the story shown now.
    ASSERT_TRUE(viewer->lastURL());
    EXPECT_NE(viewer->lastURL()->find("digest=d3"), std::string::npos);

    // A second swipe during the push animation is ignored.
    viewer->swipeLeft();
    runUntilIdle();
    EXPECT_EQ(page(*viewer)->scripts().size(), 1u);

    // The page reports the new story: previous only.
    advance(ContentItemViewer::kTransitionDuration);
    request(*viewer, "zz://NativeUICommand.viewUpdated?requestId=3&previous=d2");
    EXPECT_FALSE(viewer->nextEnabled());
    EXPECT_TRUE(viewer->previousEnabled());
    EXPECT_FALSE(viewer->nextItemDigest());
    page(*viewer)->clearRecords();
    EXPECT_TRUE(viewer->pressButton("previous"));
    runUntilIdle();
    EXPECT_EQ(page(*viewer)->scripts(),
              std::vector<std::string>{"Api.fireNativeButton( 'Previous' );"});
    EXPECT_FALSE(viewer->pressButton("next"));
}

TEST_F(ViewerTest, NextToADigestNoSourceKnowsSendsNothingButRemembersIt) {
    auto viewer = openStory("d1");
    request(*viewer, "zz://NativeUICommand.viewUpdated?requestId=2&next=gone");
    page(*viewer)->clearRecords();
    viewer->swipeLeft();
    runUntilIdle();
    EXPECT_TRUE(page(*viewer)->scripts().empty());
    EXPECT_TRUE(page(*viewer)->loads().empty());
    EXPECT_EQ(digestOf(*viewer), "d1");
    EXPECT_EQ(viewer->navigateToParameters().get("digest"), Value("gone"));
}

TEST_F(ViewerTest, NextFindsASavedStoryThatIsNoLongerListed) {
    // Saved from an older database: the digest is only in the saved items,
    // and its parent is not known.
    auto story = item(1003);
    story->setDigest("old-digest");
    story->setTitle("An older story");
    story->setParentId(0);
    ArchivedContentItemManager::instance()->addContentItem(story);

    auto viewer = openStory("d1");
    auto shownBefore = viewer->contentItem();
    request(*viewer, "zz://NativeUICommand.viewUpdated?requestId=2&next=old-digest");
    viewer->swipeLeft();
    runUntilIdle();
    ASSERT_TRUE(viewer->contentItem());
    EXPECT_EQ(viewer->contentItem()->title(), std::optional<std::string>("An older story"));
    EXPECT_TRUE(viewer->contentItem()->isSavedItem());
    // A copy of the saved item goes below the story shown before; the saved
    // item itself, shared by every screen, is left as it was.
    EXPECT_EQ(viewer->contentItem()->parent(), shownBefore);
    auto kept = ArchivedContentItemManager::instance()->contentItems().at(0);
    EXPECT_NE(kept, viewer->contentItem());
    EXPECT_FALSE(kept->parent());
    EXPECT_FALSE(kept->database());
}

TEST_F(ViewerTest, PageReportRecordsTheContentViewMarksTheStoryReadAndAsksForAnAd) {
    ASSERT_TRUE(readyMetricsPage());
    auto viewer = openStory("d1", {"d1", "d2"});
    request(*viewer,
            "zz://"
            "NativeUICommand.viewUpdated?requestId=2&next=d2&metric=%2F%40section%40%2Fstory%2Fd1");
    // The ad area is the highest section above the story with a key.
    EXPECT_EQ(recordedPaths(), std::vector<std::string>{"/topics/story/d1"});
    EXPECT_TRUE(ReadStatusManager::isReadForDigest("d1"));
    EXPECT_EQ(viewer->navigateToParameters().get("next"), Value("d2"));
    ASSERT_TRUE(viewer->adPresenter());
    EXPECT_EQ(viewer->adPresenter()->section, "topics");

    // A font change reports settings only: nothing is recorded again.
    request(*viewer,
            "zz://NativeUICommand.viewUpdated?requestId=3&settingsUpdated=true&"
            "fontSize=18&fontMin=14&fontMax=26&metric=%2Fx");
    EXPECT_EQ(recordedPaths().size(), 1u);
    EXPECT_TRUE(viewer->largerFontEnabled());
    EXPECT_TRUE(viewer->smallerFontEnabled());
    request(*viewer,
            "zz://NativeUICommand.viewUpdated?requestId=4&fontSize=26&fontMin=14&fontMax=26");
    EXPECT_FALSE(viewer->largerFontEnabled());
    EXPECT_TRUE(viewer->smallerFontEnabled());

    // A list's ad area replaces the section, also for the metric command.
    viewer->overriddenAdAreaName = "SavedArticles";
    request(*viewer, "zz://NativeUICommand.metric?requestId=5&metric=%2F%40section%40%2Fvideo");
    EXPECT_EQ(recordedPaths().back(), "/SavedArticles/video");
}

TEST_F(ViewerTest, ReturningToTheStoryTellsThePageButTheFirstAppearanceAfterAReloadDoesNot) {
    auto viewer = openStory("d1");
    const std::string foreground = "Api.fireForeground();";
    const std::string background = "Api.fireBackground();";
    EXPECT_EQ(count(page(*viewer)->scripts(), foreground), 0u);

    auto cover = [&] {
        push(std::make_shared<ui::ViewController>());
        navigation->popViewController(false);
        runUntilIdle();
    };
    cover();
    EXPECT_EQ(count(page(*viewer)->scripts(), background), 1u);
    EXPECT_EQ(count(page(*viewer)->scripts(), foreground), 1u);

    // The data source was refreshed: the page reloads in place.
    auto source = viewer->dataSource();
    platform().notifications().post(kDataSourceUpdatedNotif,
                                    static_cast<const DataSource*>(source.get()));
    runUntilIdle();
    ASSERT_EQ(page(*viewer)->loads().size(), 2u);
    EXPECT_NE(page(*viewer)->loads()[1].url.find("history=NO&digest=d1"), std::string::npos);
    page(*viewer)->finishLoad();
    page(*viewer)->clearRecords();
    cover();
    EXPECT_EQ(count(page(*viewer)->scripts(), foreground), 0u);
    cover();
    EXPECT_EQ(count(page(*viewer)->scripts(), foreground), 1u);

    // The application leaving tells the page too.
    page(*viewer)->clearRecords();
    platform().notifications().post(kApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(page(*viewer)->scripts(), std::vector<std::string>{background});
}

TEST_F(ViewerTest, CoveredStoryScreenDoesNotReloadWhenItsDataSourceIsRefreshed) {
    auto viewer = openStory("d1");
    push(std::make_shared<ui::ViewController>());
    auto source = viewer->dataSource();
    platform().notifications().post(kDataSourceUpdatedNotif,
                                    static_cast<const DataSource*>(source.get()));
    runUntilIdle();
    EXPECT_EQ(page(*viewer)->loads().size(), 1u);
}

TEST_F(ViewerTest, BackAndLogoLeaveTheStory) {
    auto viewer = openStory("d1");
    request(*viewer, "zz://NativeUICommand.navigateTo?requestId=1&digest=d2");
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    auto top = std::dynamic_pointer_cast<VelmoMarrowcapViewer>(navigation->topViewController());
    ASSERT_TRUE(top);
    finishLoad(*top);

    // The page's back command takes its screen away once its dispatch is over.
    request(*top, "zz://NativeUICommand.back?requestId=2");
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), viewer);

    EXPECT_TRUE(viewer->pressButton("logo"));
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace velmo::testing
