#pragma once

// A paged picture viewer as a backend draws it: the pages around the
// current one with what each shows (its picture, a spinner while it loads,
// or the failure text), the info panel, and whether the screen is in full
// screen (bars and panel away). The reader's swipes and taps go back to the
// screen. A screen that shows pictures this way also derives from this.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::ui {

struct SlideshowPage {
    int page = 0;
    // The encoded picture shown (thumbnail or full image); null: none.
    std::shared_ptr<const std::string> picture;
    bool loading = false;
    // The failure text, when it is shown.
    std::optional<std::string> errorText;
    double zoomScale = 1;
};

struct SlideshowState {
    int pageCount = 0;
    int currentPage = 0;
    // The pages the screen holds views for, in page order.
    std::vector<SlideshowPage> pages;
    bool infoPanelShown = false;
    std::string infoText;
    bool fullScreen = false;
};

class SlideshowContent {
  public:
    virtual ~SlideshowContent() = default;
    virtual SlideshowState slideshowState() const = 0;
    // A swipe that ends one page further (+1) or back (-1).
    virtual void swipeToPage(int direction) = 0;
    // A single tap on the pictures (full screen on and off), a double tap
    // (zoom).
    virtual void tapPictures() = 0;
    virtual void doubleTapPictures() = 0;
};

}  // namespace velmo::ui
