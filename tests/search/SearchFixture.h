#pragma once

// A content database, a search domain on 127.0.0.1 that answers what the
// test sets (and records every request target), and the search service
// pointed at it.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/QXContentSearchOperation.h"
#include "services/QXContentSearchService.h"
#include "support/ContentDatabaseTest.h"
#include "support/LocalServer.h"
#include "support/SearchHits.h"

namespace velmo::testing {

class SearchTest : public ContentDatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<QXContentSearchService> service() {
        return QXContentSearchService::sharedInstance();
    }
    // The "CloudSearch" section: this endpoint and the other keys given.
    void configure(const std::string& endpoint, Dictionary more = {});
    std::string endpoint() const { return server_->url(""); }

    void answer(int status, std::string body);
    void holdRequests();
    void release();
    bool waitForRequests(std::size_t count);
    // The request targets (path and query as sent).
    std::vector<std::string> requestTargets();

    // Starts a search and runs the main loop until it has finished.
    std::shared_ptr<QXContentSearchOperation> searchAndWait(const std::string& query);
    // The titles of the operation's results, in order.
    static std::vector<std::string> titles(const QXContentSearchOperation& operation);

    std::unique_ptr<LocalServer> server_;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int status_ = 200;
    std::string body_;
    bool hold_ = false;
    std::vector<std::string> targets_;
};

}  // namespace velmo::testing
