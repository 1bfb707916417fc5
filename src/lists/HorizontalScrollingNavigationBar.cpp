/*
 * Models the bar's scrolling and selection: reloadItems builds the geometry, moveToItem and settle
 * scroll to a row's rest offset, and selectItem selects the row that the offset snaps to. Animated
 * scrolls put selection off until scrollAnimationEnded, which acts only while animating_ is set,
 * and beginDragging clears that flag. moveToItem and beginDragging clear the selection first, so a
 * held selection is resigned before the next one is made.
 */
#include "lists/HorizontalScrollingNavigationBar.h"

namespace velmo {

void HorizontalScrollingNavigationBar::setBarWidth(double width) {
    barWidth_ = width;
    pivotX_ = nav_bar::pivotXForWidth(width);
}

void HorizontalScrollingNavigationBar::layout() {
    // Only the first layout builds the strip; after that, layouts do nothing until reloadItems is
    // called.
    if (!loadingComplete_)
        reloadItems();
}

void HorizontalScrollingNavigationBar::reloadItems() {
    std::optional<int> asked = widthOfItems ? widthOfItems() : std::nullopt;
    const int width = nav_bar::itemWidth(asked.has_value(), asked.value_or(0));
    const int count = numberOfItems ? numberOfItems() : 0;
    geometry_ = nav_bar::build(barWidth_, pivotX_, width, separatorWidth_, count);
    // Selection only happens once the strip counts as built, and the move
    // below selects: the flag goes up first.
    loadingComplete_ = true;
    moveToItem(selected_.value_or(0), false);
}

void HorizontalScrollingNavigationBar::moveToItem(int row, bool animated) {
    // An animated move turns interaction off until selectItem turns it back on.
    if (animated)
        interaction_ = false;
    clearSelectedItem();
    const double target = nav_bar::restOffset(geometry_, row);
    // If the bar is already at the target, or the scroll is not animated, the row is selected at
    // once; an animated scroll waits for scrollAnimationEnded.
    if (target != offset_) {
        scrollTo(target, animated);
        if (animated)
            return;
    }
    selectItem();
}

void HorizontalScrollingNavigationBar::scrollTo(double offset, bool animated) {
    offset_ = offset;
    animating_ = animated;
}

void HorizontalScrollingNavigationBar::scrollAnimationEnded() {
    if (!animating_)
        return;
    animating_ = false;
    selectItem();
}

void HorizontalScrollingNavigationBar::buttonClicked(int row) {
    if (willSelectItem && !willSelectItem(selected_, row))
        return;
    clearSelectedItem();
    moveToItem(row, true);
}

void HorizontalScrollingNavigationBar::beginDragging() {
    animating_ = false;
    clearSelectedItem();
}

void HorizontalScrollingNavigationBar::endDragging(double offset, bool willDecelerate) {
    offset_ = offset;
    if (!willDecelerate)
        settle(offset);
}

void HorizontalScrollingNavigationBar::endDecelerating(double offset) {
    settle(offset);
}

void HorizontalScrollingNavigationBar::settle(double offset) {
    offset_ = offset;
    // The row whose slot holds the pivot wins. A drag that stops exactly on that row's rest offset
    // selects at once; otherwise the bar animates there and selects when the animation ends.
    const int row = nav_bar::snapRow(geometry_, offset);
    const double target = nav_bar::restOffset(geometry_, row);
    if (target == offset_) {
        selectItem();
        return;
    }
    scrollTo(target, true);
}

void HorizontalScrollingNavigationBar::selectItem() {
    if (loadingComplete_) {
        const int row = nav_bar::snapRow(geometry_, offset_);
        selected_ = row;
        if (didSelectItem) {
            const bool hasView =
                row >= 0 && row < geometry_.numItems && (!hasViewForItem || hasViewForItem(row));
            didSelectItem(row, hasView);
        }
    }
    interaction_ = true;
}

void HorizontalScrollingNavigationBar::clearSelectedItem() {
    if (!selected_)
        return;
    const int row = *selected_;
    selected_.reset();
    if (didResignSelectedItem)
        didResignSelectedItem(row);
}

}  // namespace velmo
