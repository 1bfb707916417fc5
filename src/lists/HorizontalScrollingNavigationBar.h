#pragma once

// The horizontal article bar as a model: a strip of cards that always
// comes to rest with one card centred on the pivot, which is then the
// selected card. The backend draws the strip at offset() and reports the
// reader's taps, drags and the end of its scroll animations; the bar
// answers where to scroll and tells its delegate what was selected.
//
// Main run loop only.

#include <functional>
#include <optional>

#include "lists/HorizontalNavBarGeometry.h"

namespace velmo {

class HorizontalScrollingNavigationBar {
  public:
    // ---- Data source and delegate (all but the count may be left empty) ----
    std::function<int()> numberOfItems;
    // A card has a view when it is one of the data source's items.
    std::function<bool(int row)> hasViewForItem;
    std::function<std::optional<int>()> widthOfItems;
    // Asked before a tapped card scrolls to the pivot; false stops it.
    std::function<bool(std::optional<int> current, int tapped)> willSelectItem;
    std::function<void(int row, bool hasView)> didSelectItem;
    std::function<void(int row)> didResignSelectedItem;

    void setBarWidth(double width);
    void setPivotX(double x) { pivotX_ = x; }
    void setSeparatorWidth(int width) { separatorWidth_ = width; }

    // Builds the strip again and moves to the remembered selection (row 0
    // when none), without animation.
    void reloadItems();
    // The first layout builds the strip.
    void layout();
    void moveToItem(int row, bool animated);

    // ---- What the reader does ----
    void buttonClicked(int row);
    void beginDragging();
    void endDragging(double offset, bool willDecelerate);
    void endDecelerating(double offset);
    // The scroll animation the bar asked for has ended.
    void scrollAnimationEnded();

    // ---- What the backend draws ----
    const nav_bar::Geometry& geometry() const { return geometry_; }
    double offset() const { return offset_; }
    bool isAnimating() const { return animating_; }
    std::optional<int> selectedRow() const { return selected_; }
    // The centred card's overlay button is off, so a tap reaches the card.
    bool isButtonEnabled(int row) const { return !selected_ || *selected_ != row; }
    bool userInteractionEnabled() const { return interaction_; }
    bool loadingComplete() const { return loadingComplete_; }

  private:
    void settle(double offset);
    void scrollTo(double offset, bool animated);
    void selectItem();
    void clearSelectedItem();

    nav_bar::Geometry geometry_;
    double barWidth_ = 0;
    double pivotX_ = 0;
    int separatorWidth_ = 0;
    double offset_ = 0;
    bool animating_ = false;
    bool interaction_ = true;
    bool loadingComplete_ = false;
    std::optional<int> selected_;
};

}  // namespace velmo
