#pragma once

// Story screens on the headless platform with a real content database and
// saved-items file: a small tree (root → "topics" → feed "world" → stories
// d1..d5), the shipped template package, a window with a navigation stack,
// the bridge and the process-wide stores reset around each test.
//
// The test plays the page: page(viewer) is the screen's recording web view,
// request() navigates it to a bridge URL and answers the scripts the screen
// evaluated in reply.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "platform/headless/HeadlessWebView.h"
#include "platform/ui/NavigationController.h"
#include "support/HeadlessTest.h"
#include "viewer/VelmoMarrowcapViewer.h"
#include "lists/ViewerMenus.h"

namespace velmo::testing {

// Ids and digests of the fixture's tree.
inline constexpr std::int64_t kRootId = 1;
inline constexpr std::int64_t kTopicsId = 2;
inline constexpr std::int64_t kFeedId = 100;
// Stories 1001..1005 with digests d1..d5, pub_date 1000 + 100 * n, titles
// "Story n", tags |topics|world|articles|; 1005 is also tagged "sports".

class ViewerTest : public HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    const std::shared_ptr<WritableDatabaseManager>& db() { return db_; }
    std::shared_ptr<ContentItem> item(std::int64_t id);
    std::shared_ptr<ContentItem> itemWithDigest(const std::string& digest);

    // A story screen on a data source of the fixture's database, not shown yet.
    std::shared_ptr<VelmoMarrowcapViewer> makeViewer(std::vector<std::string> swipeList = {});
    // The screen pushed onto the window's stack, showing the story with the
    // digest, its page loaded.
    std::shared_ptr<VelmoMarrowcapViewer> openStory(const std::string& digest,
                                                    std::vector<std::string> swipeList = {});
    void push(const std::shared_ptr<ui::ViewController>& screen);

    static std::shared_ptr<platform::HeadlessWebView> page(WebViewController& screen);
    // Lets the page's load finish.
    void finishLoad(WebViewController& screen);
    // The page navigates to the bridge URL; answers the scripts evaluated in
    // the page since, once the loop is idle.
    std::vector<std::string> request(WebViewController& screen, const std::string& url);
    // The one "Api.clientCallback"/"Api.clientErrorCallback" among them.
    std::string answer(WebViewController& screen, const std::string& url);

    // What an answer carries: its request id, whether it is a failure, and
    // the payload percent-decoded and read as JSON (the text itself when it
    // is not JSON; null for null).
    struct Answer {
        std::string requestId;
        bool failure = false;
        Value payload;
        std::string text;
    };
    static Answer decode(const std::string& script);

    // The metrics page: its hidden web view answers the probe.
    std::shared_ptr<platform::HeadlessWebView> readyMetricsPage();
    // Paths recorded through the metrics page since it was made ready.
    std::vector<std::string> recordedPaths();

    // Records every menu asked for.
    std::vector<ViewerMenuRequest> menus;
    std::shared_ptr<ui::NavigationController> navigation;

  private:
    void buildTree();
    std::shared_ptr<WritableDatabaseManager> db_;
    std::shared_ptr<platform::HeadlessWebView> metricsPage_;
};

}  // namespace velmo::testing
