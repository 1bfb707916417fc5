#pragma once

// The horizontal article bar above a story list, as a backend draws it and
// a test drives it: a strip of cards at an offset, one of them centred on
// the pivot and selected. The backend reports taps, hand scrolls and the
// end of the scroll animations the bar asked for.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ListContent.h"

namespace velmo::ui {

class ArticleBarContent {
  public:
    virtual ~ArticleBarContent() = default;

    // Whether the list shows the bar at all.
    virtual bool barShown() const = 0;
    static constexpr double kBarHeight = 74;
    // The cards: title, thumbnail address, digest, kind "video" with the
    // video arrow; look.readDotImage for the unread dot, look.defaultThumbnail.
    virtual std::vector<RowInfo> barCards() const = 0;
    virtual double barItemWidth() const = 0;
    virtual double barSeparatorWidth() const = 0;
    // Where the strip rests (or is scrolling to).
    virtual double barOffset() const = 0;
    virtual double barContentWidth() const = 0;
    virtual bool barAnimating() const = 0;
    virtual std::optional<int> barSelectedCard() const = 0;
    // The card that shows its highlight, if any.
    virtual std::optional<int> barHighlightedCard() const = 0;
    virtual std::string barHeaderText() const = 0;
    virtual std::string barHeaderImage() const = 0;

    // The bar got its width (the first layout builds the strip).
    virtual void barLaidOut(double width) = 0;
    // A tap on a card: another card scrolls to the pivot, the centred card
    // opens its story.
    virtual void barCardTapped(int card) = 0;
    virtual void barDragBegan() = 0;
    virtual void barDragEnded(double offset, bool willDecelerate) = 0;
    virtual void barDecelerationEnded(double offset) = 0;
    virtual void barScrollAnimationEnded() = 0;
};

}  // namespace velmo::ui
