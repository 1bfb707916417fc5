/*
 * Runs a local HTTP server whose one search handler records each request target and then answers
 * with the status and body last set by answer(). While hold_ is set, the handler blocks first, and
 * the search service is pointed at this server. mutex_ guards the targets, status, body and hold
 * flag. changed_ is signalled both when a request arrives and when release() clears the hold, so
 * waitForRequests and a blocked handler wake on the same condition variable. TearDown releases any
 * held request before the database and then the server are torn down.
 */
#include "search/SearchFixture.h"

#include "services/QXSearchContentItem.h"

namespace velmo::testing {

void SearchTest::SetUp() {
    ContentDatabaseTest::SetUp();
    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get("/2011-02-01/search",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       std::unique_lock lock(mutex_);
                       targets_.push_back(request.target);
                       changed_.notify_all();
                       // The predicate is true at once unless hold_ is set. A held request waits
                       // at most 20 seconds and then answers anyway. Status and body are read only
                       // after the wait, so a held request gets whatever answer() set last.
                       changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !hold_; });
                       response.status = status_;
                       response.set_content(body_, "application/json");
                   });
    });
    configure(endpoint());
}

void SearchTest::TearDown() {
    release();
    ContentDatabaseTest::TearDown();
    server_.reset();
}

void SearchTest::configure(const std::string& address, Dictionary more) {
    // Each call builds a fresh section from `more`, so keys from an earlier configure call are
    // dropped. The endpoint is set last and overrides any endpoint key in `more`.
    auto section = std::make_shared<Dictionary>(std::move(more));
    section->set(QXContentSearchService::kEndpoint, Value(address));
    service()->setConfig(section);
}

void SearchTest::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void SearchTest::holdRequests() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void SearchTest::release() {
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    // Notifying after the lock is released wakes both a blocked handler and any waitForRequests
    // caller.
    changed_.notify_all();
}

bool SearchTest::waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Returns false if fewer than `count` requests have arrived within 20 seconds.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return targets_.size() >= count; });
}

std::vector<std::string> SearchTest::requestTargets() {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::shared_ptr<QXContentSearchOperation> SearchTest::searchAndWait(const std::string& query) {
    bool finished = false;
    // The finish callback is attached through the setup callback that search takes, and it flips
    // the local flag the loop below watches.
    auto operation = service()->search(query, [&](QXContentSearchOperation& op) {
        op.onFinished([&](const std::shared_ptr<platform::Operation>&) { finished = true; });
    });
    // runUntil's result is not checked here. If the search does not finish within the 60 limit,
    // the operation is returned unfinished.
    runUntil([&] { return finished; }, 60);
    return operation;
}

std::vector<std::string> SearchTest::titles(const QXContentSearchOperation& operation) {
    std::vector<std::string> out;
    // A null item list, meaning no results, gives an empty vector. A missing title becomes "", so
    // there is still one entry per item.
    if (auto items = operation.contentItems()) {
        for (const auto& item : *items)
            out.push_back(item->title().value_or(""));
    }
    return out;
}

}  // namespace velmo::testing
