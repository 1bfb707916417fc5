// The horizontal article bar: card geometry, where it rests, how a hand
// scroll snaps and what is selected.

#include <gtest/gtest.h>

#include <vector>

#include "lists/HorizontalNavBarGeometry.h"
#include "lists/HorizontalScrollingNavigationBar.h"

namespace velmo::testing {
namespace {

TEST(ArticleBarGeometry, CardWidthsCountsAndOffsets) {
    EXPECT_EQ(nav_bar::itemWidth(false, 0), 100);
    EXPECT_EQ(nav_bar::itemWidth(true, 400), 320);
    EXPECT_EQ(nav_bar::itemWidth(true, 214), 214);
    EXPECT_EQ(nav_bar::cardCount(20), 15);
    EXPECT_EQ(nav_bar::cardCount(3), 3);
    EXPECT_EQ(nav_bar::cardCount(0), 0);

    struct Case {
        double barWidth;
        int itemWidth;
        int separatorWidth;
        double pivot;
        int sideMargin;
        std::vector<double> restOffsets;  // rows 0, 1, 2
    };
    const Case cases[] = {
        {320, 214, 6, 160, 53, {0, 220, 440}},
        {768, 214, 6, 384, 277, {0, 220, 440}},
        // Odd widths: the pivot and the half card are whole numbers, so the
        // centre may sit a point off.
        {321, 101, 7, 160, 110, {1, 109, 217}},
        {320, 100, 0, 160, 110, {0, 100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.barWidth);
        const double pivot = nav_bar::pivotXForWidth(c.barWidth);
        EXPECT_EQ(pivot, c.pivot);
        auto g = nav_bar::build(c.barWidth, pivot, c.itemWidth, c.separatorWidth, 3);
        EXPECT_EQ(g.sideMargin, c.sideMargin);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(nav_bar::restOffset(g, row), c.restOffsets[static_cast<std::size_t>(row)]);
            // A card at rest is centred on the pivot.
            const double centre = nav_bar::cardX(g, row) + c.itemWidth / 2.0;
            EXPECT_NEAR(centre - nav_bar::restOffset(g, row), pivot, 1.0);
        }
    }
    // The strip can scroll its last card to the pivot and no further.
    auto g = nav_bar::build(320, 160, 214, 6, 3);
    EXPECT_EQ(nav_bar::contentWidth(g), 53 + 3 * 220 + 320 - (107 + 160));
    EXPECT_GE(nav_bar::contentWidth(g) - 320, nav_bar::restOffset(g, 2));
}

TEST(ArticleBarGeometry, SnapPicksTheSlotUnderThePivot) {
    auto g = nav_bar::build(320, 160, 214, 6, 5);
    struct Case {
        double offset;
        int row;
    };
    // Slots are 220 wide and start at the side margin (53): row 1 from offset 113.
    const Case cases[] = {{0, 0}, {112, 0}, {113, 1}, {220, 1}, {332, 1}, {333, 2}, {-5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(nav_bar::snapRow(g, c.offset), c.row);
    }
    EXPECT_EQ(nav_bar::cardTag(0, 2), 0xF5000002U);
    EXPECT_EQ(nav_bar::buttonTag(1, 0x10003), 0x1B010003U);
}

// A bar of n cards, 214 wide, in a 320-point strip, recording its delegate.
struct RecordingBar {
    explicit RecordingBar(int cards) {
        bar.numberOfItems = [cards] { return cards; };
        bar.widthOfItems = [] { return std::optional<int>(214); };
        bar.didSelectItem = [this](int row, bool hasView) {
            selected.push_back(row);
            views.push_back(hasView);
        };
        bar.didResignSelectedItem = [this](int row) { resigned.push_back(row); };
        bar.setSeparatorWidth(6);
        bar.setBarWidth(320);
    }
    HorizontalScrollingNavigationBar bar;
    std::vector<int> selected;
    std::vector<bool> views;
    std::vector<int> resigned;
};

TEST(ArticleBar, FirstLayoutBuildsAndSelectsRowZero) {
    RecordingBar strip(4);
    strip.bar.layout();
    EXPECT_TRUE(strip.bar.loadingComplete());
    EXPECT_EQ(strip.bar.offset(), 0);
    EXPECT_EQ(strip.bar.selectedRow(), 0);
    EXPECT_EQ(strip.selected, std::vector<int>{0});
    EXPECT_FALSE(strip.bar.isButtonEnabled(0));
    EXPECT_TRUE(strip.bar.isButtonEnabled(1));
    // A second layout builds nothing again.
    strip.bar.layout();
    EXPECT_EQ(strip.selected.size(), 1U);
}

TEST(ArticleBar, EmptyStripStillSelectsRowZeroWithoutAView) {
    RecordingBar strip(0);
    strip.bar.layout();
    EXPECT_EQ(strip.bar.selectedRow(), 0);
    EXPECT_EQ(strip.views, std::vector<bool>{false});
}

TEST(ArticleBar, TappedCardScrollsToThePivotAndIsSelectedWhenTheAnimationEnds) {
    RecordingBar strip(4);
    strip.bar.layout();
    strip.bar.buttonClicked(2);
    EXPECT_EQ(strip.resigned, std::vector<int>{0});
    EXPECT_FALSE(strip.bar.selectedRow());
    EXPECT_TRUE(strip.bar.isAnimating());
    EXPECT_FALSE(strip.bar.userInteractionEnabled());
    EXPECT_EQ(strip.bar.offset(), 440);
    strip.bar.scrollAnimationEnded();
    EXPECT_EQ(strip.bar.selectedRow(), 2);
    EXPECT_TRUE(strip.bar.userInteractionEnabled());
    EXPECT_FALSE(strip.bar.isButtonEnabled(2));
    EXPECT_TRUE(strip.bar.isButtonEnabled(0));

    // A delegate that says no stops the tap.
    strip.bar.willSelectItem = [](std::optional<int>, int) { return false; };
    strip.bar.buttonClicked(1);
    EXPECT_EQ(strip.bar.selectedRow(), 2);
}

TEST(ArticleBar, DragReleasedBetweenCardsRestsOnTheCardUnderThePivot) {
    RecordingBar strip(5);
    strip.bar.layout();
    strip.bar.beginDragging();
    EXPECT_FALSE(strip.bar.selectedRow());
    // Released without momentum at 250: the pivot (410 in the strip) is in
    // card 1's slot.
    strip.bar.endDragging(250, false);
    EXPECT_EQ(strip.bar.offset(), 220);
    strip.bar.scrollAnimationEnded();
    EXPECT_EQ(strip.bar.selectedRow(), 1);
    EXPECT_FALSE(strip.bar.isButtonEnabled(1));

    // Coming to rest exactly on a card selects it at once.
    strip.bar.beginDragging();
    strip.bar.endDragging(500, true);
    strip.bar.endDecelerating(440);
    EXPECT_FALSE(strip.bar.isAnimating());
    EXPECT_EQ(strip.bar.selectedRow(), 2);
}

TEST(ArticleBar, ReloadKeepsTheRememberedSelection) {
    RecordingBar strip(5);
    strip.bar.layout();
    strip.bar.moveToItem(3, false);
    EXPECT_EQ(strip.bar.selectedRow(), 3);
    strip.bar.reloadItems();
    EXPECT_EQ(strip.bar.selectedRow(), 3);
    EXPECT_EQ(strip.bar.offset(), 660);
}

}  // namespace
}  // namespace velmo::testing
