// The main list's look through the headless runner: rows dressed by the
// dark theme's article formatter, the section's colours, a row's swipe
// menu, and the article bar above the top stories.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunnerHarness.h"
#include "RunnerSession.h"

namespace velmo::testing {
namespace {

Dictionary answerOf(const std::vector<Dictionary>& events) {
    for (const auto& event : events) {
        if (event.get("event").stringOr("") == "done")
            return event;
    }
    return {};
}

TEST(ListLookScenarioTest, MainListRowsBarAndSwipeMenu) {
    SampleBackend backend;
    ASSERT_TRUE(backend.running());
    TempDir data;
    RunnerSession runner({"--data-dir", data.path() + "/app", "--bundle", VELMO_BUNDLE_DIR,
                          "--backend", backend.url()});
    runner.send("{\"do\":\"launch\"}");
    runner.send("{\"do\":\"advance\",\"seconds\":5}");
    runner.closeFirstUseScreens();

    // Rows of the dark theme's article formatter, the ad row not selectable.
    auto look = answerOf(runner.send("{\"do\":\"list-look\"}"));
    const Dictionary* list = look.get("list").dictionary();
    ASSERT_TRUE(list) << runner.transcript();
    EXPECT_EQ(list->get("background").stringOr(""), "#000000FF");
    EXPECT_EQ(list->get("whiteScrollIndicator").boolValue(), true);
    EXPECT_EQ(list->get("headerHeight").doubleValue(), 24);
    const Array* rows = look.get("rows").array();
    ASSERT_TRUE(rows);
    int stories = 0;
    int ads = 0;
    for (const auto& row : *rows) {
        const std::string cell = row["cell"].stringOr("");
        if (cell == "VelmoStandardVideoTableViewCell") {
            ++stories;
            EXPECT_EQ(row["height"].doubleValue(), 90);
            EXPECT_EQ(row["dot"].stringOr(""), "dot_topstories.png");
            EXPECT_EQ(row["lines"].size(), 3U);
        } else if (cell == "StandardBannerAdTableViewCell") {
            ++ads;
            EXPECT_EQ(row["height"].doubleValue(), 60);
            EXPECT_FALSE(row["selectable"].boolValue());
        }
    }
    EXPECT_GT(stories, 0);
    EXPECT_GT(ads, 0);

    // The bar: another card scrolls to the pivot, the centred one opens
    // its story 0.2 s after the tap.
    auto bar = answerOf(runner.send("{\"do\":\"article-bar\",\"card\":1}"));
    ASSERT_TRUE(bar.get("shown").boolValue()) << runner.transcript();
    EXPECT_EQ(bar.get("selected").intValue(), 1);
    EXPECT_EQ(bar.get("offset").doubleValue(), 220);
    EXPECT_EQ(bar.get("itemWidth").doubleValue(), 214);
    EXPECT_EQ(bar.get("header").stringOr(""), "Most Popular");
    const std::string opened = bar.get("cards")[1]["title"].stringOr("");
    bar = answerOf(runner.send("{\"do\":\"article-bar\",\"card\":1}"));
    EXPECT_EQ(bar.get("highlighted").intValue(), 1);
    EXPECT_EQ(runner.state().get("front").stringOr(""), "VelmoViewController");
    runner.send("{\"do\":\"advance\",\"seconds\":0.2}");
    auto reading = runner.state();
    EXPECT_EQ(reading.get("front").stringOr(""), "VelmoMarrowcapViewer") << runner.transcript();
    runner.send("{\"do\":\"back\"}");
    runner.send("{\"do\":\"advance\",\"seconds\":1}");

    // A row's swipe menu: the share button.
    runner.send("{\"do\":\"swipe-row\",\"row\":1,\"button\":1}");
    auto sharing = runner.state();
    const Value& buttons = sharing.get("alert")["buttons"];
    ASSERT_TRUE(buttons.isArray()) << runner.transcript();
    std::vector<std::string> captions;
    for (const auto& button : *buttons.array())
        captions.push_back(button.stringOr(""));
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Share by Email"), captions.end());
    EXPECT_EQ(sharing.get("front").stringOr(""), "VelmoViewController");
}

}  // namespace
}  // namespace velmo::testing
