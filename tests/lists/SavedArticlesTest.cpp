// The saved stories as a list and the screen that edits them.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "lists/ArticleViewerHook.h"
#include "lists/ListFixture.h"
#include "lists/SavedArticleDataSource.h"
#include "lists/SavedArticlesViewController.h"
#include "lists/ViewerMenus.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"

namespace velmo::testing {
namespace {

// Each test starts with three saved items added by id 1001, 1002 and 1010; the tests read them
// back in that order, with the titles A, B and P1.
class SavedArticles : public ListTest {
  protected:
    void SetUp() override {
        ListTest::SetUp();
        for (std::int64_t id : {1001, 1002, 1010})
            ArchivedContentItemManager::instance()->addContentItem(itemWithId(id));
    }
    void TearDown() override {
        // The navigation stack and the screens it holds are released before ListTest::TearDown
        // runs.
        navigation.reset();
        ListTest::TearDown();
    }
    // Counts straight from the archived-content store, so deletions are checked apart from what
    // the screen shows.
    static std::size_t savedCount() {
        return ArchivedContentItemManager::instance()->contentItems().size();
    }
    // The saved-articles screen pushed over a plain screen.
    std::shared_ptr<SavedArticlesViewController> pushScreen() {
        navigation = std::make_shared<ui::NavigationController>();
        // A plain root screen, shown without animation, sits under the pushed screen; leaving the
        // saved-articles screen brings the stack back to this one controller.
        navigation->setViewControllers({std::make_shared<ui::ViewController>()}, false);
        navigation->beginAppearance(false);
        navigation->endAppearance(false);
        auto screen = std::make_shared<SavedArticlesViewController>();
        navigation->pushViewController(screen, false);
        // Pending work is drained before returning, so the screen already has its three rows when
        // the test reads them.
        runUntilIdle();
        return screen;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

// The store-backed source has no database or root item; tag and search filters leave all three
// rows, and a row has no nested data source.
TEST_F(SavedArticles, RowsAreTheStoresItemsAndFiltersChangeNothing) {
    auto source = SavedArticleDataSource::make();
    EXPECT_FALSE(source->database());
    EXPECT_FALSE(source->rootContentItem());
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"A", "B", "P1"}));

    source->filterByTags({"topics", "politics"}, nullptr, std::nullopt);
    // Had the search been applied, "A" would leave fewer rows; the count stays 3.
    source->filterBySearch(std::string("A"), std::nullopt);
    EXPECT_EQ(source->dataCountForSection(0), 3);
    EXPECT_FALSE(source->dataSourceForSelectedIndexPath(IndexPath{0, 0}));

    // Rows are read fresh: a removal shows at once.
    source->removeContentItemAtIndex(1);
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"A", "P1"}));
}

TEST_F(SavedArticles, RowOpensTheViewerWithTheSavedArticlesAdAreaAndSwipeList) {
    auto source = SavedArticleDataSource::make();
    std::vector<ArticleViewerRequest> requests;
    // The hook records each viewer request and returns a RecordingViewer, so the test sees exactly
    // what the source asked for.
    ArticleViewerHook::install([&](const ArticleViewerRequest& request) {
        requests.push_back(request);
        return std::make_shared<RecordingViewer>();
    });
    ASSERT_TRUE(source->viewControllerForSelectedIndexPath(IndexPath{2, 0}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].interfaceFile, "VelmoContentItemViewer");
    EXPECT_EQ(requests[0].adAreaName, "SavedArticles");
    EXPECT_TRUE(requests[0].loadItem);
    EXPECT_EQ(requests[0].item->title(), "P1");
    // The swipe list holds the digests of every saved item in store order, not just the selected
    // row's.
    EXPECT_EQ(requests[0].swipeList,
              (std::vector<std::string>{"digest-1001", "digest-1002", "digest-1010"}));

    ArchivedContentItemManager::instance()->removeAllContentItems();
    // Once the store is empty, row 0 no longer exists and no viewer is made.
    EXPECT_FALSE(source->viewControllerForSelectedIndexPath(IndexPath{0, 0}));
}

TEST_F(SavedArticles, DeleteAllAfterConfirmationEmptiesTheStoreAndLeaves) {
    auto screen = pushScreen();
    EXPECT_FALSE(screen->canTriggerDBUpdate);
    ASSERT_EQ(screen->numberOfRows(0), 3);

    // The first press only enters editing and renames both buttons; the confirmation comes from
    // the second press, when the edit button reads "Delete all".
    screen->editButtonPressed();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->backButtonTitle(), "Done");
    EXPECT_EQ(screen->editButtonTitle(), "Delete all");
    EXPECT_FALSE(screen->deleteAllAlert());

    screen->editButtonPressed();
    auto alert = screen->deleteAllAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "");
    EXPECT_EQ(alert->message, "Are you sure you want to\ndelete all articles?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Cancel", "OK"}));

    // Button 1 is "OK"; draining pending work lets the screen finish leaving before the stack is
    // checked.
    alert->dismiss(1);
    runUntilIdle();
    EXPECT_EQ(savedCount(), 0u);
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(screen->backButtonTitle(), "Back");
    EXPECT_EQ(screen->editButtonTitle(), "Edit");
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the screen was left";
}

TEST_F(SavedArticles, CancelKeepsEverythingAndBackLeavesEditingFirst) {
    auto screen = pushScreen();
    screen->editButtonPressed();
    screen->editButtonPressed();
    ASSERT_TRUE(screen->deleteAllAlert());
    // Button 0 is "Cancel": the store keeps its three items and editing stays on.
    screen->deleteAllAlert()->dismiss(0);
    EXPECT_EQ(savedCount(), 3u);
    EXPECT_TRUE(screen->isEditing());

    // While editing, the first back press only ends editing; the second one leaves the screen.
    screen->backButtonPressed();
    runUntilIdle();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(navigation->topViewController(), screen);

    screen->backButtonPressed();
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(SavedArticles, RowsAreDeletedOnlyWhileEditing) {
    auto screen = pushScreen();
    // Outside editing, a committed deletion is ignored.
    screen->commitDeletionOfRow(0);
    EXPECT_EQ(savedCount(), 3u);

    screen->editButtonPressed();
    // Row 0 is A, so after deleting it B moves to the top.
    screen->commitDeletionOfRow(0);
    EXPECT_EQ(savedCount(), 2u);
    EXPECT_EQ(screen->rowInfo(0, 0).title, "B");
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

TEST_F(SavedArticles, RowButtonsOpenTheShareAndSaveMenusForThatRow) {
    std::vector<ViewerMenuRequest> menus;
    for (const char* menu : {viewer_menus::kShareActionSheet, viewer_menus::kSaveActionSheet})
        ViewerMenus::install(menu, [&](const ViewerMenuRequest& r) { menus.push_back(r); });
    auto screen = pushScreen();

    // Row 1 is B and row 2 is P1; the metrics path names the button that was used.
    screen->clickedOnRevealedButton(1, SavedArticlesViewController::kShareButton);
    screen->clickedOnRevealedButton(2, SavedArticlesViewController::kSaveButton);
    // Row 7 lies past the three saved rows, so it yields no menu request and only two are
    // expected.
    screen->clickedOnRevealedButton(7, SavedArticlesViewController::kShareButton);  // no row
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].menuClass, viewer_menus::kShareActionSheet);
    EXPECT_EQ(menus[0].item->title(), "B");
    EXPECT_EQ(menus[0].sectionName, "Article");
    EXPECT_EQ(menus[0].metricsBasePath, "/Saved articles/Share");
    EXPECT_EQ(menus[0].viewController.lock(), screen);
    EXPECT_EQ(menus[1].menuClass, viewer_menus::kSaveActionSheet);
    EXPECT_EQ(menus[1].item->title(), "P1");
    EXPECT_EQ(menus[1].metricsBasePath, "/Saved articles/Save");
}

}  // namespace
}  // namespace velmo::testing
