/*
 * Implements the streaming fixture. SetUp imports a root (1), the topstories list (100) and one
 * story (1001), starts a local server whose "/stream/p/" route records each path and answers with
 * whatever answer() last set, and points the shared service at that server. holdRequests() and
 * release() use the same mutex and condition variable the server thread waits on, so a test can
 * keep a request open while it cancels. start() launches an operation for feed 100, and
 * waitForFinish() runs the main loop until that operation's finish callback has fired.
 */
#include "streaming/StreamingFixture.h"

#include "Classes/Database/ContentItemDAO.h"
#include "platform/Json.h"

namespace velmo::testing {

// Every item gets parent 100, the topstories tags and pub_date 1800000000 + id. For id 5001 that
// gives 1800005001, so a larger id gets a later date.
std::string answerWith(const std::vector<StreamedItem>& items) {
    Array list;
    for (const auto& item : items) {
        list.emplace_back(Dictionary{
            {"id", Value(item.id)},
            {"parent_id", Value(100)},
            {"title", Value(item.title)},
            {"tags", Value("|topics|topstories|articles|")},
            {"digest", Value("digest-" + std::to_string(item.id))},
            {"pub_date", Value(1800000000 + item.id)},
            {"excerpt", Value("About " + item.title)},
            {"source_url", Value("http://127.0.0.1:8780/news/" + std::to_string(item.id) + "-x")},
        });
    }
    return json::write(Value(Dictionary{{"content_items", Value(std::move(list))}}));
}

void StreamingTest::SetUp() {
    ContentDatabaseTest::SetUp();
    ContentRow root;
    root.id = 1;
    ContentRow topstories;
    topstories.id = 100;
    topstories.parent = 1;
    topstories.key = "topstories";
    topstories.component = "list";
    topstories.sortMethod = 0;
    ContentRow story;
    story.id = 1001;
    story.parent = 100;
    story.title = "Known";
    story.tags = "|topics|topstories|articles|";
    story.keywords = "|bridge|harbor|";
    story.sortMethod = 2;
    story.excerpt = "A known story";
    ASSERT_TRUE(importRows({root, topstories, story}));

    server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
        server.Get(R"(/stream/p/.*)",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       // A unique_lock is needed because wait_for unlocks while it waits.
                       std::unique_lock lock(mutex_);
                       paths_.push_back(request.path);
                       // Wakes waitForRequests(), which waits on the same variable for paths_ to
                       // grow.
                       changed_.notify_all();
                       // Held requests wait for release(), at most 20 seconds.
                       changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !hold_; });
                       // Read after any hold, so an answer() made while the request was held still
                       // applies.
                       response.status = status_;
                       response.set_content(body_, "application/json");
                   });
    });
    auto config = std::make_shared<Dictionary>();
    config->set("ServiceURL", Value(server_->url("/stream")));
    // Requests go under this base. In these tests since 1001 and max 0 for feed 100 give
    // "/stream/p/100/m/0/s/1001".
    service()->setConfig(config);
}

void StreamingTest::TearDown() {
    // Released first so a held handler returns now. Otherwise the server thread would sit out its
    // 20 s wait during teardown.
    release();
    // The streaming operations end with the platform, before the server.
    ContentDatabaseTest::TearDown();
    server_.reset();
}

void StreamingTest::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void StreamingTest::holdRequests() {
    std::lock_guard lock(mutex_);
    hold_ = true;
}

void StreamingTest::release() {
    {
        std::lock_guard lock(mutex_);
        hold_ = false;
    }
    // Notified after the lock is released, so woken waiters can take the mutex at once.
    changed_.notify_all();
}

bool StreamingTest::waitForRequests(std::size_t count) {
    std::unique_lock lock(mutex_);
    // Returns false if 20 s of real time pass with fewer requests.
    return changed_.wait_for(lock, std::chrono::seconds(20),
                             [&] { return paths_.size() >= count; });
}

std::vector<std::string> StreamingTest::requestPaths() {
    std::lock_guard lock(mutex_);
    return paths_;
}

std::shared_ptr<ContentItem> StreamingTest::feed() {
    return ContentItemDAO(db()).contentItemForId(Value(100));
}

std::shared_ptr<QXContentStreamingOperation> StreamingTest::start(
    std::int32_t since, std::int32_t max, std::optional<ContentItemList> seed) {
    // Reset so waitForFinish() waits for this operation and not for an earlier one.
    finished_ = false;
    return service()->retrieveItemsWithParameters(
        {QXContentStreamingParameter(feed(), since, max)},
        [&](QXContentStreamingOperation& operation) {
            operation.setRequestId(42);
            if (seed)
                operation.setContentItems(*seed);
            operation.onFinished([this](const std::shared_ptr<platform::Operation>&) {
                finished_ = true;
                // Records which thread ran the finish callback.
                finishedOnMain_ = platform::mainLoop().isMainThread();
            });
        });
}

bool StreamingTest::waitForFinish() {
    // Bounded at 60 s. It returns false if the finish callback never fired.
    return runUntil([this] { return finished_; }, 60);
}

}  // namespace velmo::testing
