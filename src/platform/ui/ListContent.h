#pragma once

// A list screen's rows as a backend renders them and a test taps them.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace velmo::ui {

class ArticleBarContent;

// One text line of a formatted row.
struct RowLine {
    std::string text;
    std::string fontName;  // empty: the system font
    double fontSize = 0;   // 0: the system size
    int numberOfLines = 1;
    std::string alignment;  // "left", "center", "right"
    std::optional<Color> color;
};

// How a list's formatter dresses a row; the backend draws it as given.
struct RowLook {
    double height = 44;
    std::optional<Color> background;
    std::vector<RowLine> lines;  // the visible lines, top to bottom
    bool isRead = false;
    double readOpacity = 1;    // applied to the whole row when read
    std::string readDotImage;  // empty: no dot
    bool thumbnailVisible = true;
    std::string defaultThumbnail;  // shown until the picture arrives
    std::optional<Color> thumbnailBorder;
    std::optional<Color> selectedOverlay;
    std::string cellClass;  // "StandardTableViewCell", "TwitterTableViewCell", ...
};

// How the list as a whole looks.
struct ListLook {
    std::optional<Color> background;
    std::optional<Color> separator;
    std::string headerText;   // the article header's label
    std::string headerImage;  // its image name
    double headerHeight = 0;  // 0: no header
    bool whiteScrollIndicator = false;
};

struct RowInfo {
    std::string title;
    std::string subtitle;
    std::string thumbnailURL;
    std::string digest;  // the story's digest, when the row is one
    bool isAd = false;   // a banner slot
    std::string kind;    // free text for reports ("article", "video", "weather", ...)
    bool selectable = true;
    std::optional<RowLook> look;  // none: a plain row
};

// One of the list's streaming controls: the pull-to-refresh control above
// the first row or the "more rows" control below the last.
struct StreamingControlState {
    bool installed = false;  // the list has the control at all
    bool visible = false;    // shown (a hidden control starts nothing)
    bool animating = false;  // a request it started is under way
};

// The encoded picture of a thumbnail (PNG, JPEG, ...), or null when there
// is none to show.
using ThumbnailReady = std::function<void(std::shared_ptr<const std::string> encoded)>;

class ListContent {
  public:
    virtual ~ListContent() = default;
    virtual int numberOfSections() const { return 1; }
    virtual int numberOfRows(int section) const = 0;
    virtual RowInfo rowInfo(int section, int row) const = 0;
    virtual void didSelectRow(int section, int row) = 0;
    virtual ListLook listLook() const { return {}; }
    // Heights in points; 0 for a section without header.
    virtual double rowHeight(int /*section*/, int /*row*/) const { return 44; }
    virtual double headerHeight(int /*section*/) const { return 0; }
    // A row's swipe menu (buttons 1 share, 2 save, 3 open); none by default.
    virtual void revealRow(int /*section*/, int /*row*/) {}
    virtual void pressRevealedButton(int /*section*/, int /*row*/, int /*button*/) {}
    // The reader scrolled the list.
    virtual void didScroll() {}
    // The article bar above the rows, for lists that have one.
    virtual ArticleBarContent* articleBar() { return nullptr; }
    // Pull to refresh and the end of the list being reached; nothing by default.
    virtual void pullToRefresh() {}
    virtual void scrolledToEnd() {}
    // The streaming controls; not installed by default.
    virtual StreamingControlState pullToRefreshControl() const { return {}; }
    virtual StreamingControlState infiniteScrollingControl() const { return {}; }
    // How many times new rows were inserted into the shown rows (without a
    // full reload).
    virtual std::size_t rowInsertionCount() const { return 0; }
    // The view an ad row shows (its banner cell's content, which the ad
    // kits fill); none for other rows and lists without banners. A backend
    // asks when it shows the row: that is when the cell asks for a banner
    // (its own spacing keeps repeated asks from reaching the server).
    virtual std::shared_ptr<View> adRowView(int /*section*/, int /*row*/) { return nullptr; }
    // Asks the list for a row's thumbnail. `ready` runs on the main loop,
    // at once when the picture is at hand, for as long as the answered
    // handle is held (letting it go cancels the request). A list without
    // pictures of its own answers false and the backend fetches them.
    virtual bool requestThumbnail(const std::string& /*url*/, ThumbnailReady /*ready*/,
                                  std::shared_ptr<void>& /*handle*/) {
        return false;
    }
};

}  // namespace velmo::ui
