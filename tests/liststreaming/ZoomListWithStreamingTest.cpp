// The streaming list against a streaming server of the test's own: what a
// pull and the end of the list ask for, how answers become rows, and when
// the controls stop, hide and come back.

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Database/ContentItemDAO.h"
#include "liststreaming/StreamingListFixture.h"

namespace velmo::testing {
namespace {

using Ids = std::vector<std::int64_t>;

// Counts down from newest to oldest inclusive, the order rows are expected in: storyIds(1003,
// 1001) gives {1003, 1002, 1001}, and an oldest above newest gives an empty list.
Ids storyIds(std::int64_t newest, std::int64_t oldest) {
    Ids ids;
    for (auto id = newest; id >= oldest; --id)
        ids.push_back(id);
    return ids;
}

// A pull asks for items newer than the newest row and merges the answer as one insertion, with no
// full reload and no second request for a pull made while the first is in flight.
TEST_F(StreamingListTest, APullInsertsTheNewRowsInOneBatch) {
    importStories(3);
    showList();
    ASSERT_TRUE(list->pullToRefreshControl().installed);
    ASSERT_TRUE(list->pullToRefreshControl().visible);
    ASSERT_EQ(rowIds(), storyIds(1003, 1001));
    // Kept so the check after the merge can show the rows were inserted rather than the whole list
    // reloaded.
    const auto reloads = list->reloadCount();
    answerNewer(200, storiesAnswer({5002, 5001}));

    list->pullToRefresh();
    // A nonzero id marks a pull in flight; the repeated pull below must leave this same id in
    // place.
    const auto pending = list->pullToRefreshRequestId();
    EXPECT_NE(pending, 0);
    EXPECT_TRUE(list->pullToRefreshControl().animating);
    EXPECT_TRUE(list->isBusyContentStreaming());

    // A second pull while the first is under way starts nothing and leaves
    // the control turning.
    list->pullToRefresh();
    EXPECT_EQ(list->pullToRefreshRequestId(), pending);
    EXPECT_TRUE(list->pullToRefreshControl().animating);

    // Lets the server answer and the list merge that answer before anything is checked.
    runUntilIdle();
    ASSERT_EQ(requestPaths().size(), 1u);
    // The newer request carries the feed (100) and the newest row it knows (1003) after /s/; the
    // streamed message prints the path when the check fails.
    EXPECT_NE(requestPaths()[0].find("/p/100/m/0/s/1003"), std::string::npos) << requestPaths()[0];
    EXPECT_EQ(rowIds(), (Ids{5002, 5001, 1003, 1002, 1001}));
    EXPECT_EQ(list->rowInsertionCount(), 1u);
    // The two new stories go in at rows 0 and 1, above the three imported ones.
    EXPECT_EQ(list->lastInsertedRows(), (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(list->reloadCount(), reloads);
    EXPECT_FALSE(list->pullToRefreshControl().animating);
    EXPECT_FALSE(list->isBusyContentStreaming());
    EXPECT_EQ(list->hooks, (std::vector<std::string>{"beginPull", "finishPull"}));

    // The next pull asks from the newest story it now knows.
    list->pullToRefresh();
    runUntilIdle();
    // The second pull's request names 5002, so the newest id now comes from the merged answer and
    // not from the import.
    ASSERT_EQ(requestPaths().size(), 2u);
    EXPECT_NE(requestPaths()[1].find("/s/5002"), std::string::npos) << requestPaths()[1];
}

// Finish calls with ids that match no pending request only stop the spinners and leave the ids and
// rows alone, except for a "nothing more" answer; the real answers are merged afterwards.
TEST_F(StreamingListTest, AnAnswerForAnotherRequestOnlyStopsTheAnimation) {
    importStories(3);
    showList();
    answerNewer(200, storiesAnswer({5001}));
    answerOlder(200, storiesAnswer({900}));

    list->pullToRefresh();
    list->scrolledToEnd();
    const auto pull = list->pullToRefreshRequestId();
    const auto more = list->infiniteScrollingRequestId();
    ASSERT_NE(pull, 0);
    ASSERT_NE(more, 0);

    // A copy of the rows the source already holds, handed back below with ids one past the pending
    // ones so neither request matches.
    const ContentItemList foreign = *source->getAllContentItems();
    list->pullToRefreshFinished(foreign, pull + 1);
    list->infiniteScrollingFinished(foreign, true, more + 1);
    EXPECT_FALSE(list->pullToRefreshControl().animating);
    EXPECT_FALSE(list->infiniteScrollingControl().animating);
    // A mismatched answer that still allows more items keeps the more-rows control on screen.
    EXPECT_TRUE(list->infiniteScrollingControl().visible);
    EXPECT_EQ(list->pullToRefreshRequestId(), pull);
    EXPECT_EQ(list->infiniteScrollingRequestId(), more);
    EXPECT_EQ(rowIds(), storyIds(1003, 1001));
    EXPECT_EQ(list->rowInsertionCount(), 0u);

    // An answer saying there is nothing more hides the control whatever its
    // request.
    list->infiniteScrollingFinished(std::nullopt, false, more + 1);
    EXPECT_FALSE(list->infiniteScrollingControl().visible);
    EXPECT_TRUE(list->noMoreItems());

    // The real answers still count.
    runUntilIdle();
    // The newer story lands on top and the older one at the bottom, through two separate
    // insertions.
    EXPECT_EQ(rowIds(), (Ids{5001, 1003, 1002, 1001, 900}));
    EXPECT_EQ(list->rowInsertionCount(), 2u);
    EXPECT_FALSE(list->isBusyContentStreaming());
    // The two answers may come in either order.
    auto hooks = list->hooks;
    // Sorting removes the order in which the two answers happened to arrive.
    std::sort(hooks.begin(), hooks.end());
    EXPECT_EQ(hooks,
              (std::vector<std::string>{"beginMore", "beginPull", "finishMore", "finishPull"}));
}

TEST_F(StreamingListTest, TheEndOfTheListAsksForOlderRowsUpToOneHundredStories) {
    struct Case {
        int stories;
        bool asks;
    };
    // The test expects a request for older rows with 100 stories shown and none with 101.
    for (const Case each : {Case{100, true}, Case{101, false}}) {
        SCOPED_TRACE(each.stories);
        importStories(each.stories);
        showList();
        answerOlder(200, storiesAnswer({1000, 999}));
        // Requests from earlier cases stay in the log, so only the growth in this case is checked.
        const auto before = requestPaths().size();

        list->scrolledToEnd();
        runUntilIdle();

        EXPECT_EQ(requestPaths().size() - before, each.asks ? 1u : 0u);
        EXPECT_EQ(list->infiniteScrollingControl().visible, each.asks);
        EXPECT_EQ(list->noMoreItems(), !each.asks);
        EXPECT_FALSE(list->infiniteScrollingControl().animating);
        // With 100 stories the two older answers make 102 rows; with 101 stories the list stays at
        // 101.
        const int expectedRows = each.stories + (each.asks ? 2 : 0);
        ASSERT_EQ(list->numberOfRows(0), expectedRows);
        if (each.asks) {
            EXPECT_EQ(rowIds().back(), 999);
            // Older rows are appended after the 100 existing ones, at indexes 100 and 101.
            EXPECT_EQ(list->lastInsertedRows(), (std::set<std::size_t>{100, 101}));
            EXPECT_EQ(list->rowInsertionCount(), 1u);
        }
        // Both are dropped so the next case builds a new list and data source through showList.
        list.reset();
        source.reset();
    }
}

TEST_F(StreamingListTest, OnlyANotFoundAnswerForOlderRowsHidesTheControl) {
    struct Case {
        const char* name;
        int status;
        bool stillShown;
    };
    // A 404 hides the more-rows control and sets the no-more flag; a 500 leaves both as they were.
    for (const Case each : {Case{"not found", 404, false}, Case{"server error", 500, true}}) {
        SCOPED_TRACE(each.name);
        importStories(3);
        showList();
        // The body is not story JSON, so only the status tells the two cases apart.
        answerOlder(each.status, "nothing");

        list->scrolledToEnd();
        runUntilIdle();

        EXPECT_EQ(list->infiniteScrollingControl().visible, each.stillShown);
        EXPECT_EQ(list->noMoreItems(), !each.stillShown);
        EXPECT_FALSE(list->infiniteScrollingControl().animating);
        // In both cases the request has ended, so its id is back to 0 and no rows were added.
        EXPECT_EQ(list->infiniteScrollingRequestId(), 0);
        EXPECT_EQ(rowIds(), storyIds(1003, 1001));

        // A hidden control asks for nothing more.
        const auto before = requestPaths().size();
        list->scrolledToEnd();
        runUntilIdle();
        // After a 500 a second end-of-list asks again; after a 404 it asks for nothing.
        EXPECT_EQ(requestPaths().size() - before, each.stillShown ? 1u : 0u);
        list.reset();
        source.reset();
    }
}

TEST_F(StreamingListTest, AReloadForgetsBothRequestsAndShowsTheControlsAgain) {
    importStories(3);
    showList();
    // A 404 for older rows first puts the list into its no-more state, which the reloads must
    // undo.
    answerOlder(404, "nothing");
    list->scrolledToEnd();
    runUntilIdle();
    ASSERT_TRUE(list->noMoreItems());

    answerNewer(200, storiesAnswer({5001}));
    answerOlder(200, storiesAnswer({900}));
    // This first reload already shows the more-rows control again, so the end of the list can ask
    // once more.
    list->reload(false);
    ASSERT_TRUE(list->infiniteScrollingControl().visible);
    list->pullToRefresh();
    list->scrolledToEnd();
    ASSERT_TRUE(list->isBusyContentStreaming());

    // Reloading with both requests in flight clears both ids, the busy state and the no-more flag.
    list->reload(false);
    EXPECT_FALSE(list->isBusyContentStreaming());
    EXPECT_EQ(list->pullToRefreshRequestId(), 0);
    EXPECT_EQ(list->infiniteScrollingRequestId(), 0);
    EXPECT_FALSE(list->noMoreItems());
    for (const auto& control : {list->pullToRefreshControl(), list->infiniteScrollingControl()}) {
        EXPECT_TRUE(control.visible);
        EXPECT_FALSE(control.animating);
    }

    // The answers to the forgotten requests change no row.
    runUntilIdle();
    EXPECT_EQ(rowIds(), storyIds(1003, 1001));
    EXPECT_EQ(list->rowInsertionCount(), 0u);
}

// Row counts that do not match the indexes given make the list reload in full instead of
// inserting, and the no-more state from the earlier 404 survives that reload.
TEST_F(StreamingListTest, RowCountsThatDoNotAgreeReloadTheWholeListButKeepTheControls) {
    importStories(3);
    showList();
    answerOlder(404, "nothing");
    list->scrolledToEnd();
    runUntilIdle();
    const auto reloads = list->reloadCount();

    // The data source holds no new rows, so two new indexes cannot be right.
    list->insertNewContentItems({0, 1});
    EXPECT_EQ(list->reloadCount(), reloads + 1);
    EXPECT_EQ(list->rowInsertionCount(), 0u);
    EXPECT_TRUE(list->noMoreItems());
    EXPECT_FALSE(list->infiniteScrollingControl().visible);
}

TEST_F(StreamingListTest, TheMoreRowsControlFollowsTheNetwork) {
    importStories(3);
    showList();
    ASSERT_TRUE(list->infiniteScrollingControl().visible);

    // Losing the network hides only the more-rows control; the pull control stays.
    platform().networkMonitor().setReachable(false);
    runUntilIdle();
    EXPECT_FALSE(list->infiniteScrollingControl().visible);
    EXPECT_TRUE(list->pullToRefreshControl().visible);

    platform().networkMonitor().setReachable(true);
    runUntilIdle();
    EXPECT_TRUE(list->infiniteScrollingControl().visible);

    // Once there is nothing more, the network coming back does not show it.
    answerOlder(404, "nothing");
    list->scrolledToEnd();
    runUntilIdle();
    platform().networkMonitor().setReachable(false);
    runUntilIdle();
    platform().networkMonitor().setReachable(true);
    runUntilIdle();
    EXPECT_FALSE(list->infiniteScrollingControl().visible);
}

TEST_F(StreamingListTest, ControlsTheListOrTheServiceSwitchesOffAreNotInstalled) {
    importStories(3);
    // The service turns pull-to-refresh off and infinite scrolling on; the list then turns
    // infinite scrolling off itself, so neither control gets installed.
    configureService(false, true);
    auto feed = ContentItemDAO(db()).contentItemForId(Value(kFeed));
    source = DataSource::create<WovenArticleStreamingDataSource>(db(), feed);
    list = std::make_shared<RecordingStreamingList>(source);
    // Set before the view loads and before the first reload, as the test does it.
    list->isInfiniteScrollingEnabled = false;
    list->loadViewIfNeeded();
    list->reload(false);

    EXPECT_FALSE(list->pullToRefreshControl().installed);
    EXPECT_FALSE(list->infiniteScrollingControl().installed);
    list->pullToRefresh();
    list->scrolledToEnd();
    runUntilIdle();
    // With no controls installed, neither a pull nor the end of the list sends a request.
    EXPECT_TRUE(requestPaths().empty());
    EXPECT_FALSE(list->isBusyContentStreaming());
}

TEST_F(StreamingListTest, AnAnswerArrivingAfterTheListWentChangesNothing) {
    importStories(3);
    showList();
    answerNewer(200, storiesAnswer({5001}));
    list->pullToRefresh();
    // The list is released while its pull is still in flight.
    list.reset();
    // The loop lets the pull's answer come in with no list left; the source is then expected to
    // still report its three imported stories.
    runUntilIdle();
    // The data source took the answer in; no list was there to merge it.
    EXPECT_EQ(source->getAllContentItems()->size(), 3u);
}

}  // namespace
}  // namespace velmo::testing
