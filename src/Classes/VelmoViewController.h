#pragma once

// The main screen: the root of the navigation stack. It owns the main story
// data source (its filter stored as "TagFilter") and three list screens on
// it, shows one of them at a time, and switches their content when the
// reader picks a category or a feed in the radial menu, taps the logo, or
// switches a show between its videos and its tweets. Its buttons open the
// radial menu, the saved stories and the search screen. It also queues the
// breaking-news alerts and opens an alert's story.
//
//   weatherArticleList     top stories and weather: the article bar and the
//                          weather header
//   nonWeatherArticleList  every other topic: the article bar
//   showsAndTwitterList    the shows, with their videos/Twitter switch
//
// The two bar lists share the bar data source ("HorizontalNavBarTagFilter").
// The radial menu's choices may arrive on any thread: filtering and list
// changes run on the main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/TagFilters.h"
#include "platform/Value.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ButtonContent.h"
#include "platform/ui/SearchContent.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class VelmoDataSource;
class VelmoZoomList;
class TopHorizontalNavZoomList;
class WeatherShowingZoomList;

// What the radial menu tells the main screen.
class RadialMenuDelegate {
  public:
    virtual ~RadialMenuDelegate() = default;
    virtual void radialMenuDidFilterByCategory(const std::string& category) = 0;
    virtual void radialMenuDidFilterByFeed(const std::string& feed,
                                           const std::string& category) = 0;
};

class VelmoViewController : public ui::ViewController,
                            public ui::ButtonContent,
                            public ui::SearchContent,
                            public RadialMenuDelegate {
  public:
    static constexpr const char* kInterfaceFile = "VelmoViewController";
    static constexpr const char* kBreakingNewsTitle = "BREAKING NEWS";
    static constexpr const char* kDismiss = "Dismiss";
    static constexpr const char* kReadMore = "Read More";
    // The source address of breaking-news stories: the brand's home page.
    static constexpr const char* kHomePageAddress = "https://www.velmo.news/";

    VelmoViewController();
    ~VelmoViewController() override;

    std::string className() const override { return kInterfaceFile; }

    // ---- Lifecycle (appearance is forwarded to the list on screen) ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> childScreens() const override;

    // ---- Lists ----
    // Re-reads the stored filters and puts the right list on screen.
    void setupCorrectZoomlist();
    void updateDataSources(const tag_filters::Tags& tags, const tag_filters::Tags& barTags);
    static tag_filters::Tags mostPopularFilter() { return tag_filters::mostPopularFilter(); }
    // The stored "TagFilter" (the default filter when none is stored).
    static tag_filters::Tags storedTagFilter();

    const std::shared_ptr<VelmoDataSource>& mainDataSource() const { return dataSource_; }
    const std::shared_ptr<VelmoDataSource>& barDataSource() const { return barDataSource_; }
    const std::shared_ptr<TopHorizontalNavZoomList>& nonWeatherArticleList() const {
        return nonWeatherArticleList_;
    }
    const std::shared_ptr<WeatherShowingZoomList>& weatherArticleList() const {
        return weatherArticleList_;
    }
    const std::shared_ptr<VelmoZoomList>& showsAndTwitterList() const {
        return showsAndTwitterList_;
    }
    const std::shared_ptr<VelmoZoomList>& currentZoomList() const { return currentZoomList_; }
    const std::string& currentCategory() const { return currentCategory_; }

    // ---- The radial menu ----
    void radialMenuDidFilterByCategory(const std::string& category) override;
    void radialMenuDidFilterByFeed(const std::string& feed, const std::string& category) override;

    // ---- Buttons: "logo", "menu", "saved", "search", and the show's
    // "videos" and "twitter" while a show is listed ----
    void logoButtonClick();
    void menuButtonClick();
    void savedArticlesButtonClick();
    void searchButtonClick();
    std::vector<ui::ButtonInfo> buttons() const override;
    bool pressButton(const std::string& name) override;

    // ---- Breaking news ----
    // Announces the pending push (queued behind other alerts).
    virtual void showBreakingNewsAlert();
    // Opens the breaking-news story for the text, received at the time
    // (seconds since 1970).
    virtual void showBreakingNewsDetails(const std::string& text, double timestamp);
    // An alert of the queue was answered with that button.
    void alertViewDidDismiss(const std::shared_ptr<ui::Alert>& alert, int buttonIndex);
    std::size_t queuedAlertCount() const { return alertQueue_.size(); }
    const std::shared_ptr<ui::Alert>& currentlyVisibleAlertView() const {
        return currentlyVisibleAlert_;
    }

    // Runs the block now on the main thread, else on the main thread and
    // waits for it.
    static void dispatchBlockOnMainThread(const std::function<void()>& block);

    // The media cache queues this many thumbnail requests at most while
    // the main screen lives (a fast scroll past many rows).
    static constexpr int kMaxAsyncDownloads = 250;

    // Searching starts on the search screen, opened over this one when the
    // application is online; offline, the "Network Unavailable" alert.
    std::optional<ui::SearchState> searchState() const override { return std::nullopt; }
    void setSearchText(const std::string&) override {}
    bool search(const std::string& text) override;

  private:
    struct QueuedAlert {
        std::shared_ptr<ui::Alert> alert;
        double receivedAt = 0;
    };

    bool isTopScreen() const;
    bool openSearch(const std::string& text);
    void showAlert(const std::shared_ptr<ui::Alert>& alert);
    void showFirstQueuedAlertIfNoneVisible();
    bool topScreenIsBreakingNews() const;
    void clearBarArticles();
    void reloadCurrentList(const std::string& section);
    void putOnScreen(const std::shared_ptr<VelmoZoomList>& list);

    std::shared_ptr<VelmoDataSource> dataSource_;
    std::shared_ptr<VelmoDataSource> barDataSource_;
    std::shared_ptr<TopHorizontalNavZoomList> nonWeatherArticleList_;
    std::shared_ptr<WeatherShowingZoomList> weatherArticleList_;
    std::shared_ptr<VelmoZoomList> showsAndTwitterList_;
    std::shared_ptr<VelmoZoomList> currentZoomList_;
    std::string currentCategory_;
    std::shared_ptr<ui::ViewController> radialMenu_;

    std::vector<QueuedAlert> alertQueue_;
    std::shared_ptr<ui::Alert> currentlyVisibleAlert_;
};

}  // namespace velmo
