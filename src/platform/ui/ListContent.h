#pragma once

// A list screen's rows as a backend renders them and a test taps them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace velmo::ui {

struct RowInfo {
    std::string title;
    std::string subtitle;
    std::string thumbnailURL;
    std::string digest;  // the story's digest, when the row is one
    bool isAd = false;   // a banner slot
    std::string kind;    // free text for reports ("article", "video", "weather", ...)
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
    // Pull to refresh and the end of the list being reached; nothing by default.
    virtual void pullToRefresh() {}
    virtual void scrolledToEnd() {}
    // The streaming controls; not installed by default.
    virtual StreamingControlState pullToRefreshControl() const { return {}; }
    virtual StreamingControlState infiniteScrollingControl() const { return {}; }
    // How many times new rows were inserted into the shown rows (without a
    // full reload).
    virtual std::size_t rowInsertionCount() const { return 0; }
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
