/*
 * Sets up streaming-list tests with a local HTTP server that answers every streaming request with
 * a status and body set per test and records each request path. The server picks the newer or the
 * older reply depending on whether the path carries an upper bound of 0. A test imports stories,
 * sets the replies, then builds the streaming data source and a RecordingStreamingList over it and
 * reads the rows back by id. TearDown releases the list and the source, ends the database fixture,
 * and only then stops the server.
 */
#include "liststreaming/StreamingListFixture.h"

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "lists/IndexPath.h"
#include "platform/Json.h"
#include "services/QXContentStreamingService.h"

namespace velmo::testing {

// Builds a server reply in the streaming format, with every story under kFeed; pub_date is
// 1800000000 + id, which is later than the imported 1700000000 + id.
std::string storiesAnswer(const std::vector<std::int64_t>& ids) {
    Array list;
    for (auto id : ids) {
        const std::string text = std::to_string(id);
        list.emplace_back(Dictionary{
            {"id", Value(id)},
            {"parent_id", Value(kFeed)},
            {"title", Value("Story " + text)},
            {"tags", Value("|topics|topstories|articles|")},
            {"digest", Value("digest-" + text)},
            {"pub_date", Value(1800000000 + id)},
            {"source_url", Value("http://127.0.0.1:8780/news/" + text + "-story")},
        });
    }
    return json::write(Value(Dictionary{{"content_items", Value(std::move(list))}}));
}

void StreamingListTest::SetUp() {
    ContentDatabaseTest::SetUp();
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get(R"(/stream/p/.*)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       std::lock_guard lock(mutex_);
                       paths_.push_back(request.path);
                       // Newer items are asked for without an upper bound.
                       const bool newer = request.path.find("/m/0/") != std::string::npos;
                       // The replies are read under mutex_ because tests change them from their
                       // own thread.
                       response.status = newer ? newerStatus_ : olderStatus_;
                       response.set_content(newer ? newerBody_ : olderBody_, "application/json");
                   });
    });
    // Both features start on; a test can call configureService again to turn one off.
    configureService(true, true);
}

void StreamingListTest::TearDown() {
    // The list is released before the source it was built with.
    list.reset();
    source.reset();
    // The streaming operations end with the platform, before the server.
    ContentDatabaseTest::TearDown();
    server_.reset();
}

void StreamingListTest::configureService(bool pullToRefresh, bool infiniteScrolling) {
    auto config = std::make_shared<Dictionary>();
    config->set(QXContentStreamingService::kServiceURL, Value(server_->url("/stream")));
    config->set(QXContentStreamingService::kPullToRefreshEnabled, Value(pullToRefresh));
    config->set(QXContentStreamingService::kInfiniteScrollingEnabled, Value(infiniteScrolling));
    QXContentStreamingService::sharedInstance()->setConfig(config);
}

void StreamingListTest::importStories(int count) {
    std::vector<ContentRow> rows;
    // A bare root row that has only an id.
    rows.push_back({.id = 1});
    rows.push_back({.id = kFeed,
                    .parent = 1,
                    .title = "Top stories",
                    .key = "topstories",
                    .component = "list",
                    .sortMethod = 0});
    for (int i = 1; i <= count; ++i) {
        // Ids run from 1001 upward, and displayOrder is the negated id, e.g. -1005 for story 1005.
        const std::int64_t id = 1000 + i;
        rows.push_back(
            {.id = id,
             .parent = kFeed,
             .title = "Story " + std::to_string(id),
             .tags = "|topics|topstories|articles|",
             .digest = "digest-" + std::to_string(id),
             .pubDate = 1700000000 + id,
             .displayOrder = -id,
             .sourceUrl = "http://127.0.0.1:8780/news/" + std::to_string(id) + "-story"});
    }
    ASSERT_TRUE(importRows(rows));
}

void StreamingListTest::showList() {
    auto feed = ContentItemDAO(db()).contentItemForId(Value(kFeed));
    // On a missing feed, ASSERT_TRUE returns from showList early, leaving list and source unset.
    ASSERT_TRUE(feed);
    source = DataSource::create<WovenArticleStreamingDataSource>(db(), feed);
    list = std::make_shared<RecordingStreamingList>(source);
    list->loadViewIfNeeded();
    // Reloading and then draining pending work puts the rows in place before the test reads them.
    list->reload(false);
    runUntilIdle();
}

void StreamingListTest::answerNewer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    newerStatus_ = status;
    newerBody_ = std::move(body);
}

void StreamingListTest::answerOlder(int status, std::string body) {
    std::lock_guard lock(mutex_);
    olderStatus_ = status;
    olderBody_ = std::move(body);
}

std::vector<std::string> StreamingListTest::requestPaths() {
    std::lock_guard lock(mutex_);
    return paths_;
}

std::vector<std::int64_t> StreamingListTest::rowIds() {
    std::vector<std::int64_t> ids;
    // Rows are counted by the list but read from the source; a row without a content item shows as
    // -1.
    for (int row = 0; row < list->numberOfRows(0); ++row) {
        auto item = source->contentItemAtIndexPath(IndexPath{row, 0});
        ids.push_back(item ? item->pk() : -1);
    }
    return ids;
}

}  // namespace velmo::testing
