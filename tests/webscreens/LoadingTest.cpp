// Loading state, the overlay and loading a failed page again.

#include <gtest/gtest.h>

#include "WebScreenFixture.h"
#include "bridge/QXBActivityIndicator.h"

namespace velmo::testing {
namespace {

// A load shows a "Loading..." overlay over the screen itself. The overlay goes away when the load
// finishes, and a finished load is not counted as failed.
TEST_F(WebScreenTest, LoadShowsTheOverlayUntilItEnds) {
    auto screen = std::make_shared<WebViewController>();
    push(screen);
    screen->loadURL(kPage);
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(screen->activityOverlay());
    EXPECT_EQ(screen->activityOverlay()->label(), "Loading...");
    EXPECT_EQ(screen->activityOverlay()->coveredScreen(), screen);
    EXPECT_EQ(viewOf(*screen)->loads().back().url, kPage);

    viewOf(*screen)->finishLoad();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_FALSE(screen->loadFailed());
    EXPECT_FALSE(screen->activityOverlay());
}

// With showActivityIndicator off, the screen still loads but shows no overlay.
TEST_F(WebScreenTest, NoOverlayWhenNotWanted) {
    auto screen = std::make_shared<WebViewController>();
    screen->showActivityIndicator = false;
    push(screen);
    screen->loadURL(kPage);
    EXPECT_TRUE(screen->isLoading());
    EXPECT_FALSE(screen->activityOverlay());
}

// A failed load keeps its error and drops the overlay. When the screen shows again, it loads the
// same URL again and clears the failure and the error.
TEST_F(WebScreenTest, FailedPageLoadsAgainWhenTheScreenComesBack) {
    auto screen = std::make_shared<WebViewController>();
    push(screen);
    screen->loadURL(kPage);
    auto view = viewOf(*screen);
    view->failLoad("The request timed out.");
    EXPECT_TRUE(screen->loadFailed());
    EXPECT_EQ(screen->lastError(), "The request timed out.");
    EXPECT_FALSE(screen->activityOverlay());

    // Something is pushed over the screen, then popped.
    push(std::make_shared<ui::ViewController>());
    // Counting after the push but before the pop means the extra load can only come from the
    // screen showing again.
    std::size_t loads = view->loads().size();
    navigation->popViewController(false);
    runUntilIdle();

    ASSERT_EQ(view->loads().size(), loads + 1);
    EXPECT_EQ(view->loads().back().url, kPage);
    EXPECT_TRUE(screen->isLoading());
    EXPECT_FALSE(screen->loadFailed());
    EXPECT_FALSE(screen->lastError());
}

// A page that finished is not loaded again when its screen shows again.
TEST_F(WebScreenTest, FinishedPageIsNotLoadedAgain) {
    auto screen = loadedScreen(false);
    std::size_t loads = viewOf(*screen)->loads().size();
    push(std::make_shared<ui::ViewController>());
    navigation->popViewController(false);
    runUntilIdle();
    EXPECT_EQ(viewOf(*screen)->loads().size(), loads);
}

// Reports that arrive while the screen is not loading leave the failure flag and error unset.
TEST_F(WebScreenTest, ReportsOfAScreenThatIsNotLoadingAreIgnored) {
    auto screen = loadedScreen(false);
    // A stray report after the load ended changes nothing.
    screen->didFailLoad(*screen->getEmbeddedWebView(), "late");
    EXPECT_FALSE(screen->loadFailed());
    EXPECT_FALSE(screen->lastError());
}

// A load asked for before the view exists is kept and started once the screen is pushed, as the
// new view's first and only load. That view has data detection set to none.
TEST_F(WebScreenTest, LoadAskedBeforeTheViewStartsWithIt) {
    auto screen = std::make_shared<WebViewController>();
    screen->loadURL(kPage);
    EXPECT_FALSE(screen->getEmbeddedWebView());
    push(screen);
    auto view = viewOf(*screen);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->loads().size(), 1u);
    EXPECT_EQ(view->loads().back().url, kPage);
    EXPECT_TRUE(view->dataDetectorsNone());
}

// Markup loads with its base address as the load's URL. An empty URL or empty markup starts
// nothing, so the count stays 1.
TEST_F(WebScreenTest, MarkupLoadsWithItsBaseAddress) {
    auto screen = std::make_shared<WebViewController>();
    push(screen);
    screen->loadHTML("<p>ad</p>", "https://ads.example/");
    auto view = viewOf(*screen);
    EXPECT_EQ(view->currentHTML(), "<p>ad</p>");
    EXPECT_EQ(view->loads().back().url, "https://ads.example/");
    screen->loadURL("");
    screen->loadHTML("", "https://ads.example/");
    EXPECT_EQ(view->loads().size(), 1u);
}

// Unloading the view drops the web view, stops its load and detaches it. When the screen shows
// again, a new view starts the unfinished URL again.
TEST_F(WebScreenTest, UnloadedViewStartsAnUnfinishedLoadAgain) {
    auto screen = std::make_shared<WebViewController>();
    push(screen);
    screen->loadURL(kPage);
    auto first = viewOf(*screen);
    screen->unloadView();
    // No embedded view is left after the unload.
    EXPECT_FALSE(screen->getEmbeddedWebView());
    EXPECT_FALSE(first->isLoading());
    EXPECT_FALSE(first->delegate());

    push(std::make_shared<ui::ViewController>());
    navigation->popViewController(false);
    runUntilIdle();
    auto second = viewOf(*screen);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->loads().back().url, kPage);
}

}  // namespace
}  // namespace velmo::testing
