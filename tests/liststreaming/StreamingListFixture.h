#pragma once

// A streaming list on screen over one feed of a content database, and a
// streaming server on 127.0.0.1 that answers what the test sets: newer
// items (requests with no upper bound) and older items separately.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lists/WovenArticleStreamingDataSource.h"
#include "lists/ZoomListWithStreaming.h"
#include "support/ContentDatabaseTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {

// The feed every story of the fixture belongs to.
inline constexpr std::int64_t kFeed = 100;

// {"content_items": [...]}: stories of the feed with these ids.
std::string storiesAnswer(const std::vector<std::int64_t>& ids);

// A streaming list that records its hooks.
class RecordingStreamingList : public ZoomListWithStreaming {
  public:
    using ZoomListWithStreaming::ZoomListWithStreaming;
    std::vector<std::string> hooks;

  protected:
    void didBeginPullToRefresh() override { hooks.push_back("beginPull"); }
    void didFinishPullToRefresh() override { hooks.push_back("finishPull"); }
    void didBeginInfiniteScrolling() override { hooks.push_back("beginMore"); }
    void didFinishInfiniteScrolling() override { hooks.push_back("finishMore"); }
};

class StreamingListTest : public ContentDatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Imports the feed with stories 1001 ... 1000 + count.
    void importStories(int count);
    // A data source over the feed and a loaded, reloaded list showing it.
    void showList();

    // What the next requests for newer / older items get.
    void answerNewer(int status, std::string body);
    void answerOlder(int status, std::string body);
    std::vector<std::string> requestPaths();

    // The service's switches for the two controls.
    void configureService(bool pullToRefresh, bool infiniteScrolling);

    std::vector<std::int64_t> rowIds();

    std::shared_ptr<WovenArticleStreamingDataSource> source;
    std::shared_ptr<RecordingStreamingList> list;

  private:
    std::unique_ptr<LocalServer> server_;
    std::mutex mutex_;
    int newerStatus_ = 200;
    std::string newerBody_ = "{\"content_items\":[]}";
    int olderStatus_ = 200;
    std::string olderBody_ = "{\"content_items\":[]}";
    std::vector<std::string> paths_;
};

}  // namespace velmo::testing
