// Asynchronous requests share one transfer thread and a few connections per
// host: many requests start no threads, sequential ones reuse a connection,
// a cancelled request gives its place up, and destroying the client with
// transfers under way is clean.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "http/HttpTestSupport.h"

namespace velmo::testing {
namespace {

using platform::HttpCallbacks;
using platform::HttpRequest;
using platform::HttpResult;

constexpr std::size_t kConnectionsPerHost = 6;

std::size_t threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// A server that tells the test which connections its requests came on and
// holds "/held" requests until the test lets them go.
class CountingServer {
  public:
    CountingServer()
        : server_([this](httplib::Server& s) {
              // Room for many more connections than the client may open, so
              // going over the cap would show.
              s.new_task_queue = [] { return new httplib::ThreadPool(4 * kConnectionsPerHost); };
              s.set_keep_alive_max_count(1000);
              s.Get("/held", [this](const httplib::Request& req, httplib::Response& res) {
                  arrived(req);
                  std::unique_lock lock(mutex_);
                  ++held_;
                  maxHeld_ = std::max(maxHeld_, held_);
                  changed_.notify_all();
                  changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
                  --held_;
                  res.set_content("held", "text/plain");
              });
              s.Get("/quick", [this](const httplib::Request& req, httplib::Response& res) {
                  arrived(req);
                  res.set_content("quick", "text/plain");
              });
          }) {
        // The server starts its threads with its first connection: before the
        // test counts threads, not during.
        httplib::Client warmUp("127.0.0.1", server_.port());
        warmUp.Get("/warm-up");
    }

    ~CountingServer() { release(); }

    std::string url(const std::string& path) const { return server_.url(path); }

    // Waits until `count` requests are held at once; false after 20 s.
    bool waitForHeld(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return held_ >= count; });
    }

    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    std::size_t held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    std::size_t maxHeld() {
        std::lock_guard lock(mutex_);
        return maxHeld_;
    }
    // One client port per connection that carried a request.
    std::size_t connections() {
        std::lock_guard lock(mutex_);
        return ports_.size();
    }
    std::multiset<std::string> targets() {
        std::lock_guard lock(mutex_);
        return targets_;
    }

  private:
    void arrived(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ports_.insert(req.remote_port);
        targets_.insert(req.target);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t held_ = 0;
    std::size_t maxHeld_ = 0;
    bool open_ = false;
    std::set<int> ports_;
    std::multiset<std::string> targets_;
    LocalServer server_;  // last: its handlers use the members above
};

// The completions of a group of requests.
struct Completions {
    int ok = 0;
    int failed = 0;
    int total() const { return ok + failed; }

    HttpCallbacks callbacks() {
        HttpCallbacks callbacks;
        callbacks.onComplete = [this](const HttpResult& result) {
            ++(result.ok() && result.response->status == 200 ? ok : failed);
        };
        return callbacks;
    }
};

class SharedConnections : public ::testing::Test {
  protected:
    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.url = server_.url(path);
        return request;
    }

    CountingServer server_;
    platform::HeadlessRunLoop loop_;
};

TEST_F(SharedConnections, ManyRequestsStartNoThreadsAndOpenFewConnections) {
    const std::size_t beforeClient = threadCount();
    auto client = std::make_unique<platform::HttpClient>(loop_);
    const std::size_t idle = threadCount();

    Completions done;
    constexpr int kRequests = 200;
    for (int i = 0; i < kRequests; ++i) {
        client->start(get("/held?n=" + std::to_string(i)), done.callbacks());
    }
    ASSERT_TRUE(server_.waitForHeld(kConnectionsPerHost));
    // Time for connections over the cap to show up, had any been opened.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::size_t busy = threadCount();
    const std::size_t heldAtOnce = server_.held();
    server_.release();
    loop_.runUntilIdle();
    const std::size_t after = threadCount();
    client.reset();
    const std::size_t afterClient = threadCount();

    RecordProperty("threads_before_client", std::to_string(beforeClient));
    RecordProperty("threads_idle_client", std::to_string(idle));
    RecordProperty("threads_200_requests", std::to_string(busy));
    RecordProperty("threads_after", std::to_string(after));
    RecordProperty("connections", std::to_string(server_.connections()));

    EXPECT_EQ(done.ok, kRequests);
    EXPECT_EQ(idle, beforeClient + 1);  // the client's transfer thread
    EXPECT_EQ(busy, idle);
    EXPECT_EQ(after, idle);
    EXPECT_EQ(afterClient, beforeClient);
    EXPECT_EQ(heldAtOnce, kConnectionsPerHost);
    EXPECT_EQ(server_.maxHeld(), kConnectionsPerHost);
    // The waiting requests went out on the connections of those before them.
    EXPECT_LE(server_.connections(), kConnectionsPerHost);
    EXPECT_EQ(server_.targets().size(), std::size_t{kRequests});
}

TEST_F(SharedConnections, SequentialRequestsReuseOneConnection) {
    platform::HttpClient client(loop_);
    Completions done;
    for (int i = 0; i < 5; ++i) {
        client.start(get("/quick"), done.callbacks());
        loop_.runUntilIdle();
    }
    EXPECT_EQ(done.ok, 5);
    EXPECT_EQ(server_.connections(), 1u);
}

TEST_F(SharedConnections, CancelledRequestsNeverCallBackAndGiveTheirPlaceUp) {
    platform::HttpClient client(loop_);
    Completions held;
    std::vector<std::shared_ptr<platform::HttpTask>> heldTasks;
    for (std::size_t i = 0; i < kConnectionsPerHost; ++i) {
        heldTasks.push_back(client.start(get("/held"), held.callbacks()));
    }
    ASSERT_TRUE(server_.waitForHeld(kConnectionsPerHost));

    // Both wait for a connection; the first is cancelled while it waits.
    Completions waitingCancelled;
    Completions waiting;
    auto cancelledWhileWaiting =
        client.start(get("/quick?which=cancelled"), waitingCancelled.callbacks());
    client.start(get("/quick?which=waiting"), waiting.callbacks());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancelledWhileWaiting->cancel();

    // Cancelling a running request frees its connection for the one waiting,
    // while the others are still held.
    heldTasks.front()->cancel();
    while (waiting.total() == 0) {
        ASSERT_TRUE(loop_.runOnce());
    }
    EXPECT_EQ(waiting.ok, 1);
    EXPECT_EQ(held.total(), 0);

    server_.release();
    loop_.runUntilIdle();
    EXPECT_EQ(held.ok, static_cast<int>(kConnectionsPerHost) - 1);
    EXPECT_EQ(held.failed, 0);
    EXPECT_EQ(waitingCancelled.total(), 0);
    EXPECT_EQ(server_.targets().count("/quick?which=cancelled"), 0u);
    EXPECT_EQ(loop_.backgroundWorkCount(), 0);
}

TEST_F(SharedConnections, DestroyingTheClientWithTransfersUnderWayIsClean) {
    // Whatever the callbacks hold is released on the main loop, where it lives.
    struct Owner {
        platform::RunLoop* loop;
        std::atomic<int>* releasedOffMain;
        ~Owner() {
            if (!loop->isMainThread()) {
                ++*releasedOffMain;
            }
        }
    };
    std::atomic<int> releasedOffMain = 0;
    Completions done;
    std::vector<std::shared_ptr<platform::HttpTask>> tasks;
    const std::size_t beforeClient = threadCount();
    {
        platform::HttpClient client(loop_);
        for (int i = 0; i < 50; ++i) {
            auto callbacks = done.callbacks();
            auto owner = std::make_shared<Owner>(Owner{&loop_, &releasedOffMain});
            callbacks.onResponse = [owner](const platform::HttpResponse&) {};
            tasks.push_back(client.start(get("/held"), std::move(callbacks)));
        }
        ASSERT_TRUE(server_.waitForHeld(kConnectionsPerHost));
        // A few more the thread may not even have seen yet.
        for (int i = 0; i < 5; ++i) {
            tasks.push_back(client.start(get("/quick"), done.callbacks()));
        }
    }  // stops the thread at once, held transfers and waiting ones alike
    EXPECT_EQ(threadCount(), beforeClient);
    for (const auto& task : tasks) {
        EXPECT_TRUE(task->isCancelled());
        task->cancel();  // harmless once the client is gone
    }

    loop_.runUntilIdle();
    EXPECT_EQ(done.total(), 0);
    EXPECT_EQ(releasedOffMain, 0);
    EXPECT_EQ(loop_.backgroundWorkCount(), 0);
}

}  // namespace
}  // namespace velmo::testing
