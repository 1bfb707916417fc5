// The main screen's choices: which list shows for a category or feed, what
// it stores as the reader's filters, and the saved and search buttons'
// answers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/OrvaneNewsSearchViewController.h"
#include "Classes/RadialMenuViewController.h"
#include "Classes/TagFilters.h"
#include "Classes/VelmoViewController.h"
#include "Classes/VelmoZoomList.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "velmolists/VelmoListFixture.h"

namespace velmo::testing {
namespace {

// Fixture that makes a fresh VelmoViewController the only screen of a navigation controller, with
// its view loaded and the loop run before each test.
class MainScreenTest : public VelmoListTest {
  protected:
    void SetUp() override {
        VelmoListTest::SetUp();
        // Not a first use: the menu does not open by itself.
        platform().preferences().setObject(prefs::kFtueV2, Value(prefs::kNo));
        main_ = std::make_shared<VelmoViewController>();
        navigation_ = std::make_shared<ui::NavigationController>();
        navigation_->setViewControllers({main_}, false);
        main_->loadViewIfNeeded();
        runUntilIdle();
    }
    // The screens are released before the base class's teardown runs.
    void TearDown() override {
        navigation_.reset();
        main_.reset();
        VelmoListTest::TearDown();
    }

    // Reads a stored tag filter with an empty default, so a missing key compares equal to an empty
    // vector.
    std::vector<std::string> stored(std::string_view key) { return tag_filters::stored(key, {}); }
    // The class name of the top screen on the navigation stack, used to see which screen a button
    // press brought up.
    std::string topScreen() { return navigation_->topViewController()->className(); }

    std::shared_ptr<VelmoViewController> main_;
    std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(MainScreenTest, EachChoiceShowsItsListAndStoresTheFilters) {
    // Each case starts on top stories. Within one category the list on
    // screen stays and reloads (a topic's feed from top stories keeps the
    // weather list until the next start); another category chooses again.
    // The bar's filter is stored only while a list with a bar is on screen.
    struct Case {
        const char* what;
        std::function<void(VelmoViewController&)> choose;
        const char* list;
        std::vector<std::string> tagFilter;
        // For a nullopt barFilter, the stored bar filter is not checked in that case.
        std::optional<std::vector<std::string>> barFilter;
        // The list that a brand-new main screen picks from the stored filter.
        const char* listAtNextStart;
    };
    const std::vector<Case> cases = {
        {"a topic's feed",
         [](auto& m) { m.radialMenuDidFilterByFeed("politics", "topics"); },
         "WeatherShowingZoomList",
         {"topics", "politics", "articles"},
         std::vector<std::string>{"topics", "politics", "videos"},
         "TopHorizontalNavZoomList"},
        {"the weather feed",
         [](auto& m) { m.radialMenuDidFilterByFeed("weather", "topics"); },
         "WeatherShowingZoomList",
         {"topics", "weather", "articles"},
         std::vector<std::string>{"topics", "weather", "videos"},
         "WeatherShowingZoomList"},
        {"a show",
         [](auto& m) { m.radialMenuDidFilterByFeed("nightly", "shows"); },
         "VelmoZoomList",
         {"shows", "nightly", "videos"},
         std::vector<std::string>{"shows", "nightly", "videos"},
         "VelmoZoomList"},
        {"all shows",
         [](auto& m) { m.radialMenuDidFilterByCategory("shows"); },
         "VelmoZoomList",
         {"shows", "videos"},
         std::vector<std::string>{"shows", "videos"},
         "VelmoZoomList"},
        {"a topic's feed from a show",
         [](auto& m) {
             m.radialMenuDidFilterByFeed("nightly", "shows");
             // Moving from a show to a topic changes the category, so the list is chosen again and
             // does not stay as the show's list.
             m.radialMenuDidFilterByFeed("politics", "topics");
         },
         "TopHorizontalNavZoomList",
         {"topics", "politics", "articles"},
         std::nullopt,
         "TopHorizontalNavZoomList"},
        {"the logo from a show",
         [](auto& m) {
             m.radialMenuDidFilterByFeed("nightly", "shows");
             // The logo moves from shows back to top stories, another category, so the weather
             // list is chosen again.
             m.logoButtonClick();
         },
         "WeatherShowingZoomList",
         {"topics", "topstories", "articles"},
         std::nullopt,
         "WeatherShowingZoomList"},
        {"the logo from a topic's feed",
         [](auto& m) {
             m.radialMenuDidFilterByFeed("politics", "topics");
             // Here the category stays topics, so the weather list stays; the stored bar filter
             // then reads mostpopular and not the feed chosen before.
             m.logoButtonClick();
         },
         "WeatherShowingZoomList",
         {"topics", "topstories", "articles"},
         std::vector<std::string>{"topics", "mostpopular", "articles"},
         "WeatherShowingZoomList"},
    };
    // Each case clears both stored filters and starts a new screen, so no earlier case's choices
    // carry over.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        platform().preferences().removeObjectForKey(prefs::kTagFilter);
        platform().preferences().removeObjectForKey(prefs::kHorizontalNavBarTagFilter);
        auto screen = std::make_shared<VelmoViewController>();
        navigation_->setViewControllers({screen}, false);
        screen->loadViewIfNeeded();
        ASSERT_EQ(screen->currentZoomList()->className(), "WeatherShowingZoomList");

        each.choose(*screen);
        runUntilIdle();
        EXPECT_EQ(screen->currentZoomList()->className(), each.list);
        EXPECT_EQ(stored(prefs::kTagFilter), each.tagFilter);
        if (each.barFilter) {
            EXPECT_EQ(stored(prefs::kHorizontalNavBarTagFilter), *each.barFilter);
        }
        // The current category is the first tag of the stored filter.
        EXPECT_EQ(screen->currentCategory(), each.tagFilter.front());

        // The next start chooses its list from the stored filter.
        auto next = std::make_shared<VelmoViewController>();
        // A fresh screen loaded with the same preferences picks its list from the filter the case
        // stored.
        navigation_->setViewControllers({next}, false);
        next->loadViewIfNeeded();
        EXPECT_EQ(next->currentZoomList()->className(), each.listAtNextStart);
    }
}

TEST_F(MainScreenTest, ShowsSwitchBetweenVideosAndTwitter) {
    // A show's button row starts with "videos" selected.
    main_->radialMenuDidFilterByFeed("nightly", "shows");
    runUntilIdle();
    auto selected = [this] {
        std::vector<std::string> names;
        for (const ui::ButtonInfo& button : main_->buttons()) {
            if (button.selected)
                names.push_back(button.name);
        }
        return names;
    };
    EXPECT_EQ(selected(), std::vector<std::string>{"videos"});
    // Pressing "twitter" selects it alone and puts it as the filter's last tag.
    EXPECT_TRUE(main_->pressButton("twitter"));
    EXPECT_EQ(selected(), std::vector<std::string>{"twitter"});
    EXPECT_EQ(stored(prefs::kTagFilter), (std::vector<std::string>{"shows", "nightly", "twitter"}));
    // Topics have no such switch.
    main_->radialMenuDidFilterByFeed("politics", "topics");
    runUntilIdle();
    EXPECT_TRUE(selected().empty());
    // Once a topic is chosen there is no "twitter" button, so pressButton answers false.
    EXPECT_FALSE(main_->pressButton("twitter"));
}

TEST_F(MainScreenTest, SavedAndSearchButtonsAnswerWithTheirTexts) {
    // With nothing saved, the saved button shows an alert and the main screen stays on top.
    main_->pressButton("saved");
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->title, "You Have No Saved Articles");
    EXPECT_EQ(host().currentAlert()->message,
              "To save an article, select \"Save\" from the header of any article page.");
    EXPECT_EQ(topScreen(), "VelmoViewController");
    ASSERT_TRUE(host().pressAlertButton("OK"));

    // When offline, the search button shows an alert and does not push the search screen.
    platform().networkMonitor().setReachable(false);
    main_->pressButton("search");
    ASSERT_TRUE(host().currentAlert());
    EXPECT_EQ(host().currentAlert()->title, "Network Unavailable");
    EXPECT_EQ(host().currentAlert()->message,
              "You are currently offline.  You need an internet connection to use the search "
              "feature.");
    EXPECT_EQ(topScreen(), "VelmoViewController");
    ASSERT_TRUE(host().pressAlertButton("OK"));

    platform().networkMonitor().setReachable(true);
    main_->pressButton("search");
    EXPECT_EQ(topScreen(), "OrvaneNewsSearchViewController");
}

TEST_F(MainScreenTest, TheMenuButtonOpensOneMenu) {
    // Two presses in a row leave only one menu, so the stack holds just the main screen and the
    // menu.
    main_->pressButton("menu");
    main_->pressButton("menu");
    ASSERT_EQ(navigation_->viewControllers().size(), 2u);
    EXPECT_EQ(topScreen(), "RadialMenuViewController");
}

}  // namespace
}  // namespace velmo::testing
