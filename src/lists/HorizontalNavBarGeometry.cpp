/*
 * Pure arithmetic for the article bar: build fixes a Geometry whose side margin puts card 0's
 * centre under the pivot, and restOffset, snapRow, cardX and contentWidth all read positions from
 * it, so their answers agree only when they are given the same Geometry.
 */
#include "lists/HorizontalNavBarGeometry.h"

#include <algorithm>
#include <cmath>

namespace velmo::nav_bar {

double pivotXForWidth(double barWidth) {
    return std::floor(barWidth / 2);
}

int itemWidth(bool delegateAnswers, int answer) {
    return delegateAnswers ? std::min(answer, kMaxItemWidth) : kDefaultItemWidth;
}

Geometry build(double barWidth, double pivotX, int width, int separatorWidth, int numItems) {
    Geometry geometry;
    geometry.barWidth = barWidth;
    geometry.pivotX = pivotX;
    geometry.itemWidth = width;
    geometry.separatorWidth = separatorWidth;
    // A width of 100 under pivot 187 gives a margin of 137; width / 2 divides as integers.
    geometry.sideMargin = static_cast<int>(std::trunc(pivotX - width / 2));
    geometry.numItems = std::max(0, numItems);
    return geometry;
}

double restOffset(const Geometry& g, int row) {
    // With margin 137, pivot 187, width 100 and separator 10, row 2 rests at 137 + 275 - 5 - 187 =
    // 220.
    return g.sideMargin + (row + 0.5) * (g.itemWidth + g.separatorWidth) - (g.separatorWidth / 2) -
           g.pivotX;
}

int snapRow(const Geometry& g, double offset) {
    const int slot = g.itemWidth + g.separatorWidth;
    if (slot <= 0)
        return 0;
    // With the same numbers, offset 220 gives (220 + 187 - 137) / 110, which floors to row 2.
    return static_cast<int>(std::floor((offset + g.pivotX - g.sideMargin) / slot));
}

double contentWidth(const Geometry& g) {
    const double end =
        g.sideMargin + static_cast<double>(g.numItems) * (g.itemWidth + g.separatorWidth);
    return end + g.barWidth - std::trunc((g.itemWidth / 2) + g.pivotX);
}

double cardX(const Geometry& g, int row) {
    return g.sideMargin + static_cast<double>(row) * (g.itemWidth + g.separatorWidth);
}

int cardCount(int stories) {
    return std::clamp(stories, 0, kMaxCards);
}

std::uint32_t cardTag(int section, int row) {
    // The section keeps its low 8 bits in bits 16-23 and the row keeps its low 16 bits, so section
    // 3, row 7 gives 0xF5030007.
    return 0xF5000000u + (static_cast<std::uint32_t>(section) & 0xFFu) * 65536u +
           (static_cast<std::uint32_t>(row) & 0xFFFFu);
}

std::uint32_t buttonTag(int section, int row) {
    return 0x1B000000u + (static_cast<std::uint32_t>(section) & 0xFFu) * 65536u +
           (static_cast<std::uint32_t>(row) & 0xFFFFu);
}

}  // namespace velmo::nav_bar
