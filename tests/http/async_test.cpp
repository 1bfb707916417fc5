// Asynchronous requests on the headless platform: every callback on the main
// loop, in order, and none at all once a request is cancelled.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "http/HttpTestSupport.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

using platform::HttpCallbacks;
using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpResult;

// Served by "/story" in writes of at most 8192 bytes, so the 204800-byte body goes out as 25
// chunks.
constexpr std::size_t kBodySize = 200 * 1024;

// What the callbacks of one request saw, and whether each ran on the main loop.
struct Recorder {
    // Callback names in the order they ran. Back-to-back progress calls collapse into one
    // "progress" entry, so the expected sequence does not depend on how many chunks were reported.
    std::vector<std::string> events;
    // Every (received, expected) pair the progress callback got. For the chunked "/story" body the
    // last pair is checked against (kBodySize, -1).
    std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
    std::optional<HttpResponse> head;
    std::optional<HttpResult> result;
    // Set by any callback that ran off the main thread and never cleared, so one stray call is
    // enough to fail the check.
    bool offMainThread = false;
};

// Base for these tests: a local server with a long chunked body and a body that stalls. The
// platform, loop and run helpers come from HeadlessTest.
class AsyncHttp : public HeadlessTest {
  protected:
    AsyncHttp()
        : server_([this](httplib::Server& s) {
              s.Get("/story", [](const httplib::Request&, httplib::Response& res) {
                  res.set_header("X-Story", "7");
                  res.set_chunked_content_provider(
                      "text/plain", [](size_t offset, httplib::DataSink& sink) {
                          // Built once and kept across calls. Each call sends up to 8192 bytes
                          // from `offset` and ends the stream once `offset` reaches the end.
                          static const std::string body = patternBody(kBodySize);
                          if (offset >= body.size()) {
                              sink.done();
                              return true;
                          }
                          return sink.write(body.data() + offset,
                                            std::min<size_t>(8192, body.size() - offset));
                      });
              });
              // Sends "first" and then holds, so a test can act while a body has begun but not
              // ended.
              s.Get("/stall-body", [this](const httplib::Request&, httplib::Response& res) {
                  sendThenStall(server_, res, "first");
              });
          }) {}

    std::string url(const std::string& path) const { return server_.url(path); }

    // `r` is captured by reference, so it must outlive every callback the request can still make.
    HttpCallbacks record(Recorder& r) {
        // Notes the thread without asserting; the test checks `offMainThread` afterwards.
        auto onMain = [this, &r] {
            if (!loop().isMainThread()) {
                r.offMainThread = true;
            }
        };
        return HttpCallbacks{
            [&r, onMain](const HttpResponse& head) {
                onMain();
                r.events.push_back("response");
                r.head = head;
            },
            [&r, onMain](std::uint64_t received, std::int64_t expected) {
                onMain();
                if (r.events.empty() || r.events.back() != "progress") {
                    r.events.push_back("progress");
                }
                r.progress.emplace_back(received, expected);
            },
            [&r, onMain](const HttpResult& result) {
                onMain();
                r.events.push_back("complete");
                r.result = result;
            },
        };
    }

    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.url = url(path);
        return request;
    }

    LocalServer server_;
};

TEST_F(AsyncHttp, CallbacksArriveInOrderOnTheMainLoop) {
    Recorder r;
    platform().http().start(get("/story"), record(r));
    // start() returns before any callback has run; they arrive only when the loop turns.
    EXPECT_TRUE(r.events.empty());  // never inline

    runUntilIdle();

    EXPECT_FALSE(r.offMainThread);
    EXPECT_EQ(r.events, (std::vector<std::string>{"response", "progress", "complete"}));
    ASSERT_TRUE(r.head.has_value());
    EXPECT_EQ(r.head->status, 200);
    EXPECT_EQ(r.head->header("X-Story"), "7");
    // The head carries no body; the body comes only in the completion's result.
    EXPECT_TRUE(r.head->body.empty());
    ASSERT_FALSE(r.progress.empty());
    EXPECT_EQ(r.progress.back(), (std::pair<std::uint64_t, std::int64_t>{kBodySize, -1}));
    ASSERT_TRUE(r.result && r.result->ok());
    EXPECT_TRUE(r.result->response->body == patternBody(kBodySize));
}

TEST_F(AsyncHttp, FailuresArriveThroughTheCompletion) {
    RefusingPort refusing;
    Recorder refused;
    HttpRequest request;
    request.url = refusing.url("/");
    platform().http().start(request, record(refused));

    Recorder offline;
    // Set after the first request started; that one still ends with CannotConnect, and only the
    // later one is refused as offline.
    platform().setOffline(true);
    platform().http().start(get("/story"), record(offline));
    EXPECT_TRUE(offline.events.empty());  // even an immediate failure is posted

    runUntilIdle();
    // A failure reaches the caller only as a completion, with no response or progress before it.
    for (const auto* r : {&refused, &offline}) {
        EXPECT_FALSE(r->offMainThread);
        EXPECT_EQ(r->events, (std::vector<std::string>{"complete"}));
    }
    EXPECT_EQ(refused.result->error->code, HttpError::CannotConnect);
    EXPECT_EQ(offline.result->error->code, HttpError::NotConnected);
}

TEST_F(AsyncHttp, CancelledTaskNeverCallsBackAndReleasesItsCallbacksOnTheMainLoop) {
    // Whatever the callbacks hold is released on the main loop, where it lives.
    struct Owner {
        platform::RunLoop* loop;
        bool* releasedOnMain;
        // Records whether the last reference went away on the main thread.
        ~Owner() { *releasedOnMain = loop->isMainThread(); }
    };
    bool releasedOnMain = false;
    Recorder r;
    auto callbacks = record(r);
    // Only the replaced onComplete holds `owner`, so after the reset below, the callbacks own it
    // and its destructor shows where they were released.
    auto owner = std::make_shared<Owner>(Owner{&loop(), &releasedOnMain});
    callbacks.onComplete = [&r, owner](const HttpResult&) { r.events.push_back("complete"); };

    auto task = platform().http().start(get("/stall-body"), std::move(callbacks));
    owner.reset();
    // One turn at a time: running until idle would wait out the stall.
    while (r.progress.empty()) {
        // Ends the test if runOnce returns false, instead of spinning here.
        ASSERT_TRUE(loop().runOnce());
    }
    task->cancel();
    EXPECT_TRUE(task->isCancelled());
    runUntilIdle();  // waits for the transfer to end

    // No "complete" after cancel(), even though the transfer went on to end.
    EXPECT_EQ(r.events, (std::vector<std::string>{"response", "progress"}));
    EXPECT_TRUE(releasedOnMain);

    // Cancelled before anything ran: nothing at all.
    Recorder early;
    // Cancelled before the loop ever turned.
    platform().http().start(get("/story"), record(early))->cancel();
    runUntilIdle();
    EXPECT_TRUE(early.events.empty());
}

TEST_F(AsyncHttp, DestroyingTheClientCancelsItsRequests) {
    Recorder r;
    std::atomic<int> seen = 0;
    {
        platform::HttpClient client(loop());
        client.setRequestObserver([&](const HttpRequest&) { ++seen; });
        client.start(get("/stall-body"), record(r));
        client.start(get("/stall-body"), record(r));
        EXPECT_EQ(seen, 2);  // told on the calling thread, before start() returns
    }                        // stops both transfers at once instead of waiting out the stall
    runUntilIdle();
    // Both requests share `r`; neither may report a completion after its client is gone.
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "complete"), 0);
    // Once the client is destroyed, no background work is left registered on the loop.
    EXPECT_EQ(loop().backgroundWorkCount(), 0);
}

}  // namespace
}  // namespace velmo::testing
