#pragma once

// A content database with one feed (topstories, 100) and one story of it
// (1001, with keywords and a sort method), a streaming server on 127.0.0.1
// that answers what the test sets, and the service pointed at it.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/QXContentStreamingOperation.h"
#include "services/QXContentStreamingService.h"
#include "support/ContentDatabaseTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {

struct StreamedItem {
    std::int64_t id;
    std::string title;
};

// {"content_items": [...]} with the items under parent 100.
std::string answerWith(const std::vector<StreamedItem>& items);

class StreamingTest : public ContentDatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // What the next requests get.
    void answer(int status, std::string body);
    // Requests are held until release() (or the end of the test).
    void holdRequests();
    void release();
    // Waits (real time, bounded) until the server has seen `count` requests.
    bool waitForRequests(std::size_t count);
    std::vector<std::string> requestPaths();

    std::shared_ptr<QXContentStreamingService> service() {
        return QXContentStreamingService::sharedInstance();
    }
    std::shared_ptr<ContentItem> feed();
    // Starts an operation for the feed (since, max), seeded when given, and
    // records its finish.
    std::shared_ptr<QXContentStreamingOperation> start(
        std::int32_t since, std::int32_t max, std::optional<ContentItemList> seed = std::nullopt);
    // Runs the main loop until the operation's finish was observed.
    bool waitForFinish();
    bool finishedOnMainThread() const { return finishedOnMain_; }

    std::unique_ptr<LocalServer> server_;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int status_ = 200;
    std::string body_;
    bool hold_ = false;
    std::vector<std::string> paths_;
    bool finished_ = false;
    bool finishedOnMain_ = false;
};

}  // namespace velmo::testing
