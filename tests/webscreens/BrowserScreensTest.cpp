// The in-app browser's bars and "Done", and the application's own web
// screens.

#include <gtest/gtest.h>

#include "Classes/VelmoAboutPartnerView.h"
#include "Classes/VelmoWebViewController.h"
#include "WebScreenFixture.h"
#include "viewer/NavigableWebViewController.h"

namespace velmo::testing {
namespace {

using platform::NavigationType;

// Pushed onto the fixture's stack, done() pops: from 2 screens (the plain first one and the
// browser) back to 1.
TEST_F(WebScreenTest, DonePopsWhenPushedOntoAStack) {
    auto browser = std::make_shared<NavigableWebViewController>();
    push(browser);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    browser->done();
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// Presented alone, the browser shows a top toolbar and done() dismisses it. As the only screen of
// a presented stack, it puts its bar items in that stack's bar, and done() dismisses the whole
// stack.
TEST_F(WebScreenTest, DoneDismissesWhenPresentedAlone) {
    auto browser = std::make_shared<NavigableWebViewController>();
    present(browser);
    EXPECT_EQ(host().presentedChainNames(), std::vector<std::string>{"NavigableWebViewController"});
    EXPECT_TRUE(browser->chrome().topToolbar);
    // Shown with its own top toolbar, the web view is inset 44 from the top.
    EXPECT_EQ(browser->chrome().webViewTopInset, 44);
    browser->done();
    runUntilIdle();
    EXPECT_TRUE(host().presentedChainNames().empty());

    // Presented inside a stack of its own, alone in it.
    auto stack = std::make_shared<ui::NavigationController>();
    auto alone = std::make_shared<NavigableWebViewController>();
    stack->pushViewController(alone, false);
    present(stack);
    EXPECT_TRUE(alone->chrome().barItemsInNavigationBar);
    alone->done();
    runUntilIdle();
    EXPECT_TRUE(host().presentedChainNames().empty());
}

// The spinner shows only for navigations the page starts, not for the screen's own load. The back
// and forward arrows follow the history, and a button that is off does nothing.
TEST_F(WebScreenTest, SpinnerAndArrowsFollowTheLoads) {
    auto browser = std::make_shared<NavigableWebViewController>();
    push(browser);
    EXPECT_FALSE(browser->chrome().backEnabled);
    EXPECT_FALSE(browser->chrome().forwardEnabled);
    EXPECT_FALSE(browser->pressButton("back"));

    browser->loadURL(kPage);
    auto view = viewOf(*browser);
    // The screen's own load is of type "other": no spinner.
    EXPECT_FALSE(browser->chrome().spinnerVisible);
    view->finishLoad();

    EXPECT_TRUE(view->navigate("https://pages.example/2.html", NavigationType::LinkClicked));
    EXPECT_TRUE(browser->chrome().spinnerVisible);
    view->finishLoad();
    EXPECT_FALSE(browser->chrome().spinnerVisible);
    EXPECT_TRUE(browser->chrome().backEnabled);
    EXPECT_FALSE(browser->chrome().forwardEnabled);

    // Index 0 goes back: afterwards forward is on and back is off.
    browser->backForwardPressed(0);
    EXPECT_TRUE(browser->chrome().spinnerVisible);
    // The failed load stops the spinner, but the history has already moved back to kPage.
    view->failLoad("offline");
    EXPECT_FALSE(browser->chrome().spinnerVisible);
    EXPECT_FALSE(browser->chrome().backEnabled);
    EXPECT_TRUE(browser->chrome().forwardEnabled);
    EXPECT_EQ(view->currentURL(), kPage);

    // Forward is now on, so pressing it works and loads page 2 again.
    ASSERT_TRUE(browser->pressButton("forward"));
    EXPECT_EQ(view->loads().back().url, "https://pages.example/2.html");
    view->finishLoad();

    // A refresh loads the current URL again as a Reload and leaves the screen loading.
    browser->refresh();
    EXPECT_EQ(view->loads().back().type, NavigationType::Reload);
    EXPECT_EQ(view->loads().back().url, "https://pages.example/2.html");
    EXPECT_TRUE(browser->isLoading());
}

// The browser shows a stack's hidden bar, puts its items there instead of its own toolbar, and
// hides the bar again when done() removes it.
TEST_F(WebScreenTest, BrowserShowsAHiddenBarAndHidesItAgain) {
    navigation->setNavigationBarHidden(true, false);
    auto browser = std::make_shared<NavigableWebViewController>();
    browser->supressNavigationAnimation = true;
    push(browser);
    EXPECT_FALSE(navigation->navigationBarHidden());
    EXPECT_TRUE(browser->chrome().barItemsInNavigationBar);
    EXPECT_FALSE(browser->chrome().topToolbar);
    browser->done();
    runUntilIdle();
    EXPECT_TRUE(navigation->navigationBarHidden());
}

// The application's web screen hides the bar. Its back button pops it when pushed, and dismisses
// the presented stack when it is alone in one.
TEST_F(WebScreenTest, VelmoWebScreenHidesTheBarAndBackLeaves) {
    auto pushed = std::make_shared<VelmoWebViewController>();
    push(pushed);
    EXPECT_TRUE(navigation->navigationBarHidden());
    pushed->backButtonClick();
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    auto stack = std::make_shared<ui::NavigationController>();
    auto alone = std::make_shared<VelmoWebViewController>();
    stack->pushViewController(alone, false);
    present(stack);
    alone->backButtonClick();
    runUntilIdle();
    EXPECT_TRUE(host().presentedChainNames().empty());
}

// The logo pops the about page and posts kLogoClickedNotif once. The back button only pops, so the
// count stays 1.
TEST_F(WebScreenTest, AboutPageLogoPopsAndTellsTheApplication) {
    int heard = 0;
    auto token =
        notifications().addObserver(kLogoClickedNotif, nullptr, [&](const auto&) { ++heard; });
    auto about = std::make_shared<VelmoAboutPartnerView>(
        Dictionary{{"ContentItemKey", Value("about_partner")}, {"Title", Value("About")}});
    push(about);
    EXPECT_TRUE(navigation->navigationBarHidden());
    EXPECT_TRUE(viewOf(*about)->isScrollEnabled());
    EXPECT_EQ(about->title, "About");

    about->logoClicked();
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(heard, 1);

    auto again = std::make_shared<VelmoAboutPartnerView>();
    push(again);
    again->backButtonClick();
    runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(heard, 1);
    // The observer captures the local `heard` by reference, so it is removed before the test ends.
    notifications().removeObserver(token);
}

}  // namespace
}  // namespace velmo::testing
