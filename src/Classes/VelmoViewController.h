#pragma once

// The main screen: the story list for the current tag filter (the stored
// "TagFilter"), shown as a child list screen. Topics, feeds, the article bar
// and the radial menu come later; for now one streaming list shows the rows
// of the main data source (ads woven in, duplicates removed, feeds
// interleaved) filtered by the stored tags, newest first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/SearchContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class VelmoDataSource;
class ZoomListWithStreaming;

class VelmoViewController : public ui::ViewController, public ui::SearchContent {
  public:
    VelmoViewController();
    ~VelmoViewController() override;

    std::string className() const override { return "VelmoViewController"; }

    // Makes the main data source and list, then puts the list on screen.
    void viewDidLoad() override;
    // Appearance is handed to the list on screen.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::vector<std::shared_ptr<ui::ViewController>> childScreens() const override;

    // Filters the main data source by the stored "TagFilter" and reloads the
    // list on screen.
    void setupCorrectZoomlist();
    // The stored "TagFilter" (the default filter when none is stored).
    static std::vector<std::string> storedTagFilter();

    const std::shared_ptr<VelmoDataSource>& mainDataSource() const { return mainDataSource_; }
    const std::shared_ptr<ZoomListWithStreaming>& currentZoomList() const {
        return currentZoomList_;
    }

    // The media cache queues this many thumbnail requests at most while
    // the main screen lives (a fast scroll past many rows).
    static constexpr int kMaxAsyncDownloads = 250;

    // Searching starts on the search screen, opened over this one when the
    // application is online; offline, the "Network Unavailable" alert.
    std::optional<ui::SearchState> searchState() const override { return std::nullopt; }
    void setSearchText(const std::string&) override {}
    bool search(const std::string& text) override;

    // Breaking news from a push: announce it, or open the story directly.
    virtual void showBreakingNewsAlert() {}
    virtual void showBreakingNewsDetails(const Value& /*alertText*/, Date /*timestamp*/) {}

  private:
    std::shared_ptr<VelmoDataSource> mainDataSource_;
    std::shared_ptr<ZoomListWithStreaming> currentZoomList_;
};

}  // namespace velmo
