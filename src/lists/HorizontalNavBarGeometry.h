#pragma once

// Where the cards of the horizontal article bar lie: the pure arithmetic
// behind building the strip, the rest offset that centres a card on the
// pivot, and the card a hand scroll snaps to.

#include <cstdint>

namespace velmo::nav_bar {

inline constexpr int kDefaultItemWidth = 100;
inline constexpr int kMaxItemWidth = 320;
inline constexpr int kMaxCards = 15;

struct Geometry {
    double barWidth = 0;
    double pivotX = 0;
    int itemWidth = kDefaultItemWidth;
    int separatorWidth = 0;
    int sideMargin = 0;
    int numItems = 0;
};

// The pivot's x for a bar of that width: ⌊width / 2⌋.
double pivotXForWidth(double barWidth);
// 100 without an answer, else the answer capped at 320.
int itemWidth(bool delegateAnswers, int answer);
// The strip's geometry after a build.
Geometry build(double barWidth, double pivotX, int itemWidth, int separatorWidth, int numItems);
// The offset at which row r's centre sits on the pivot.
double restOffset(const Geometry& geometry, int row);
// The row whose slot holds the pivot at that offset.
int snapRow(const Geometry& geometry, double offset);
double contentWidth(const Geometry& geometry);
// The x of card r's left edge in the strip.
double cardX(const Geometry& geometry, int row);
// At most 15 of the stories become cards.
int cardCount(int stories);

// The tags that find a card's view and its overlay button again.
std::uint32_t cardTag(int section, int row);
std::uint32_t buttonTag(int section, int row);

}  // namespace velmo::nav_bar
