// The search screen: its states and texts, the results list with its ad
// row, a hit opening the search viewer, offline and cancelled searches.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/OrvaneNewsSearchDataSource.h"
#include "Classes/OrvaneNewsSearchViewController.h"
#include "lists/ZoomList.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "search/SearchFixture.h"
#include "support/ListAds.h"
#include "viewer/OrvaneNewsSearchMarrowcapViewer.h"

namespace velmo::testing {
namespace {

// Puts the search screen on a navigation stack over a plain root screen. List ads are enabled and
// a Marrowcap HTML package is configured so the search viewer can load its page.
class SearchScreenTest : public SearchTest {
  protected:
    void SetUp() override {
        SearchTest::SetUp();
        QXConfigManager::configureWithDictionary(Dictionary{
            {"MarrowcapHtmlPackage", Value(Dictionary{{"PackageName", Value("marrowcap")},
                                                      {"StartPage", Value("index.html")}})}});
        enableListAds(Dictionary{});
        navigation = std::make_shared<ui::NavigationController>();
        // The plain root under the search screen is where the back button returns to, which is why
        // the back test expects one controller left.
        navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
        platform().window().setRootViewController(navigation);
        platform().window().makeKeyAndVisible();
        screen = std::make_shared<OrvaneNewsSearchViewController>();
        navigation->pushViewController(screen, false);
        runUntilIdle();
    }
    void TearDown() override {
        // The screen and stack are dropped and the window root cleared before the base tear-down
        // releases held requests and stops the server.
        screen.reset();
        navigation.reset();
        platform().window().setRootViewController(nullptr);
        SearchTest::TearDown();
    }
    ui::SearchState state() const { return screen->searchState().value(); }
    // Searches for the text and waits for the answer.
    void searchFor(const std::string& text) {
        ASSERT_TRUE(screen->search(text));
        // As a gtest fatal assertion inside a void helper, a failure here returns only from
        // searchFor, and the calling test carries on.
        ASSERT_TRUE(runUntil([&] { return !state().searching; }, 60));
    }
    std::vector<std::string> rowTitles() {
        std::vector<std::string> titles;
        // Ad rows read as "ad", so the expected lists show where the ad lands among the results.
        for (const auto& row : host().frontRows())
            titles.push_back(row.isAd ? "ad" : row.title);
        return titles;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<OrvaneNewsSearchViewController> screen;
};

TEST_F(SearchScreenTest, TheButtonIsEnabledExactlyWhileTheFieldHoldsText) {
    EXPECT_TRUE(screen->isFieldFirstResponder());
    EXPECT_FALSE(state().searchButtonEnabled);
    screen->setSearchText("h");
    EXPECT_TRUE(state().searchButtonEnabled);
    screen->setSearchText("");
    EXPECT_FALSE(state().searchButtonEnabled);
    // The return key does nothing on an empty field.
    screen->returnKeyPressed();
    EXPECT_FALSE(state().searching);
    EXPECT_FALSE(screen->search(""));
    EXPECT_TRUE(requestTargets().empty());
}

TEST_F(SearchScreenTest, ResultsShowInAListWithTheCountAndAnAdRowAfterTwo) {
    answer(200, searchAnswer({{1, "Low", 3}, {2, "High", 8}}));
    ASSERT_TRUE(screen->search("harbor"));
    // The state is read before the main loop runs, so it shows the in-progress state: field
    // disabled and button hidden.
    ui::SearchState searching = state();
    EXPECT_TRUE(searching.searching);
    EXPECT_FALSE(searching.fieldEnabled);
    EXPECT_FALSE(searching.searchButtonVisible);
    ASSERT_TRUE(runUntil([&] { return !state().searching; }, 60));

    ui::SearchState shown = state();
    // Note the blank after the count, before the line break.
    EXPECT_EQ(shown.resultsCount, "Found: 2 \nSorted by Relevance");
    EXPECT_FALSE(shown.resultsLabel);
    EXPECT_FALSE(shown.searchedTerms);
    EXPECT_TRUE(shown.fieldEnabled);
    EXPECT_FALSE(screen->isFieldFirstResponder());
    ASSERT_TRUE(screen->tableViewController());
    EXPECT_EQ(screen->tableViewController()->className(), "VelmoZoomList");
    // The rows follow relevance (8 before 3), with the ad row after the second result.
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"High", "Low", "ad"}));
}

TEST_F(SearchScreenTest, AnAnswerOf404ShowsTheSearchedTerms) {
    // A 404 is the "no items returned" answer. It shows the label and the searched terms instead
    // of a list.
    answer(404, "");
    searchFor("nothing here");
    ui::SearchState shown = state();
    EXPECT_EQ(shown.resultsLabel, "No results found for");
    EXPECT_EQ(shown.searchedTerms, "nothing here");
    EXPECT_FALSE(shown.resultsCount);
    EXPECT_FALSE(shown.searchButtonVisible);
    EXPECT_TRUE(shown.fieldEnabled);
    EXPECT_FALSE(screen->tableViewController());
    EXPECT_TRUE(host().frontRows().empty());
}

TEST_F(SearchScreenTest, OfflineTheAlertShowsAndNothingChanges) {
    // Both the offline flag and reachability are set. search then returns false, shows the alert
    // and sends nothing.
    platform().setOffline(true);
    platform().networkMonitor().setReachable(false);
    EXPECT_FALSE(screen->search("harbor"));
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->title, "Network Unavailable");
    EXPECT_EQ(host().currentAlert()->message,
              "You are currently offline.  You need an internet connection to use the search "
              "feature.");
    EXPECT_FALSE(state().searching);
    EXPECT_TRUE(requestTargets().empty());
}

TEST_F(SearchScreenTest, SearchingAgainCancelsThePendingSearch) {
    answer(200, searchAnswer({{1, "First answer"}}));
    // Holding makes the first search still pending when the second begins.
    holdRequests();
    ASSERT_TRUE(screen->search("first"));
    ASSERT_TRUE(waitForRequests(1));
    auto first = screen->searchOperation();
    // The server reads the answer only after the hold ends, so once released every held request,
    // the first included, gets this second answer.
    answer(200, searchAnswer({{2, "Second answer"}, {3, "Another"}}));
    screen->setSearchText("second");  // the field is disabled: no change
    // With no argument, search uses the field's text, still "first", because the disabled field
    // ignored the change.
    screen->search();
    EXPECT_TRUE(first->isCancelled());
    release();
    ASSERT_TRUE(runUntil([&] { return !state().searching; }, 60));
    // Lets queued main-loop work run, so the list is up to date before its rows are read.
    runUntilIdle();
    EXPECT_EQ(state().resultsCount, "Found: 2 \nSorted by Relevance");
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Second answer", "Another", "ad"}));
}

TEST_F(SearchScreenTest, AHitOpensInTheSearchViewerWithTheQuery) {
    answer(200, searchAnswer({{7, "Harbor bridge"}, {8, "Other"}}));
    searchFor("harbor bridge");
    // tapRowTitled returns false when no row has that title.
    ASSERT_TRUE(host().tapRowTitled("Harbor bridge"));
    runUntilIdle();
    auto viewer = std::dynamic_pointer_cast<OrvaneNewsSearchMarrowcapViewer>(
        navigation->viewControllers().back());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->searchTerms, "harbor bridge");
    EXPECT_EQ(viewer->adArea(), std::optional<std::string>("search"));
    ASSERT_FALSE(platform().webViews().empty());
    const std::string address = platform().webViews().back()->loads().at(0).url;
    // The viewer's first web load carries the hit's digest, search_item=YES and the
    // percent-escaped terms.
    EXPECT_NE(address.find("digest=digest-7&search_item=YES&search_terms=harbor%20bridge"),
              std::string::npos)
        << address;
}

TEST_F(SearchScreenTest, TheBackButtonCancelsAndLeaves) {
    // No answer() is set here, so the default is status 200 with an empty body. The hold keeps the
    // search pending when back is pressed.
    holdRequests();
    ASSERT_TRUE(screen->search("harbor"));
    auto pending = screen->searchOperation();
    ASSERT_TRUE(screen->pressButton("back"));
    runUntilIdle();
    EXPECT_TRUE(pending->isCancelled());
    // Only the plain root is left after the screen leaves.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(SearchScreenTest, TheDataSourceLooksInItsResultsNotTheDatabase) {
    answer(200, searchAnswer({{41, "Only here"}}));
    searchFor("only");
    auto list = std::dynamic_pointer_cast<ZoomList>(screen->tableViewController());
    ASSERT_TRUE(list);
    auto source = std::dynamic_pointer_cast<OrvaneNewsSearchDataSource>(list->dataSource());
    ASSERT_TRUE(source);
    // The data source answers lookups from its own results: digest-41 and id 41 come from the hit,
    // not from the content database.
    EXPECT_EQ(source->query(), "only");
    EXPECT_EQ(source->sectionCount(), 1);
    ASSERT_TRUE(source->contentItemForDigest("digest-41"));
    EXPECT_EQ(source->contentItemForDigest("digest-41")->title(), "Only here");
    EXPECT_TRUE(source->contentItemForId(Value(41)));
    EXPECT_FALSE(source->contentItemForId(Value(-1)));  // the ad row is no result
    EXPECT_EQ(rowTitles(), (std::vector<std::string>{"Only here", "ad"}));
}

}  // namespace
}  // namespace velmo::testing
