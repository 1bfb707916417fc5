#pragma once

// A list screen's rows as a backend renders them and a test taps them.

#include <string>

namespace velmo::ui {

struct RowInfo {
    std::string title;
    std::string subtitle;
    std::string thumbnailURL;
    std::string digest;        // the story's digest, when the row is one
    bool isAd = false;         // a banner slot
    std::string kind;          // free text for reports ("article", "video", "weather", ...)
};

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
};

}  // namespace velmo::ui
