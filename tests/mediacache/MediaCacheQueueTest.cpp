// Deferred downloads: the bounded newest-first queue, cancellation by
// target, pause and start, callbacks that queue or cancel.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "mediacache/MediaCacheFixture.h"

namespace velmo::testing {
namespace {

// What the callbacks received, from the worker's thread.
class Received {
  public:
    // The callback captures this, so the Received object must outlive every callback; each test
    // runs runUntilIdle() before it goes out of scope. any_cast<int> throws if a context is not an
    // int, and a result without data is recorded as "(none)".
    DeferredDownloadCallback record() {
        return [this](const DeferredDownloadResult& result) {
            std::lock_guard lock(mutex_);
            contexts_.push_back(std::any_cast<int>(result.context));
            bodies_.push_back(result.data ? *result.data : std::string("(none)"));
        };
    }
    std::vector<int> contexts() {
        std::lock_guard lock(mutex_);
        return contexts_;
    }
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

  private:
    std::mutex mutex_;
    std::vector<int> contexts_;
    std::vector<std::string> bodies_;
};

// A fresh object used only for its identity and lifetime: cancellation matches this pointer, and
// dropping the last reference makes the target gone.
std::shared_ptr<const void> newTarget() {
    return std::make_shared<int>(0);
}

// 25 requests against a limit of 20: requests 1 to 5 are dropped and never fetched, and the rest
// are served newest first, 25 down to 6.
TEST_F(MediaCacheTest, PastTheLimitTheOldestRequestsGoAndTheNewestIsServedFirst) {
    Received received;
    auto target = newTarget();
    EXPECT_EQ(cache()->maxAsyncDownloads(), 20);
    cache()->pauseAsyncDownloads();
    for (int i = 1; i <= 25; ++i)
        cache()->asyncDataForURL(url(std::to_string(i)), target, received.record(), i);
    EXPECT_EQ(cache()->queuedDownloadCount(), 20u);

    cache()->startAsyncDownloads();
    runUntilIdle();  // waits for the worker
    std::vector<int> expected;
    for (int i = 25; i >= 6; --i)
        expected.push_back(i);
    EXPECT_EQ(received.contexts(), expected);
    EXPECT_EQ(requestedNames().size(), 20u);
    EXPECT_EQ(requestedNames().front(), "25");
    EXPECT_FALSE(cache()->isWorkerRunning());
}

// The hold keeps "under-way" in flight while the other two are queued.
TEST_F(MediaCacheTest, ACancelledTargetGetsNoCallback) {
    Received received;
    auto cancelled = newTarget();
    auto kept = newTarget();
    holdRequests();
    cache()->asyncDataForURL(url("under-way"), cancelled, received.record(), 1);
    ASSERT_TRUE(waitForRequests(1));
    // Queued behind the one under way.
    cache()->asyncDataForURL(url("queued"), cancelled, received.record(), 2);
    cache()->asyncDataForURL(url("other"), kept, received.record(), 3);

    // Counts only the queued request of that target. The one already in flight is not counted, yet
    // it still loses its callback.
    EXPECT_EQ(cache()->cancelAsyncDownloadsForTarget(cancelled), 1u);
    release();
    runUntilIdle();
    EXPECT_EQ(received.contexts(), std::vector<int>{3});
    // The fetch under way still ends in the cache.
    EXPECT_TRUE(cache()->haveImageForURL(url("under-way")));
}

// The target's last reference goes while its request waits in the paused queue.
TEST_F(MediaCacheTest, ATargetThatIsGoneGetsNoCallback) {
    Received received;
    auto target = newTarget();
    cache()->pauseAsyncDownloads();
    cache()->asyncDataForURL(url("a"), target, received.record(), 1);
    target.reset();
    cache()->startAsyncDownloads();
    runUntilIdle();
    EXPECT_TRUE(received.contexts().empty());
}

// "first" is newer, so it runs before "other". Its callback cancels "other" and queues "second",
// which then becomes the only request that reports.
TEST_F(MediaCacheTest, ACallbackMayQueueAndCancelWithoutDeadlock) {
    Received received;
    auto target = newTarget();
    auto other = newTarget();
    cache()->pauseAsyncDownloads();
    cache()->asyncDataForURL(url("other"), other, received.record(), 9);
    cache()->asyncDataForURL(
        url("first"), target,
        [&](const DeferredDownloadResult&) {
            cache()->cancelAsyncDownloadsForTarget(other);
            cache()->asyncDataForURL(url("second"), target, received.record(), 2);
            // Cancelling its own target from inside its callback returns too.
            cache()->cancelAsyncDownloadsForTarget(newTarget());
        },
        1);
    cache()->startAsyncDownloads();
    runUntilIdle();
    EXPECT_EQ(received.contexts(), std::vector<int>{2});
    EXPECT_EQ(received.bodies(), std::vector<std::string>{"body of second"});
}

// The worker takes 3, the newest. Pausing while 3 is held lets that request finish and report, and
// 1 and 2 stay queued until the next start, which serves 2 and then 1.
TEST_F(MediaCacheTest, PausingStopsTheWorkerAfterItsRequestAndStartingGoesOn) {
    Received received;
    auto target = newTarget();
    holdRequests();
    // Queued while paused, so the worker finds all three and takes the last.
    cache()->pauseAsyncDownloads();
    for (int i = 1; i <= 3; ++i)
        cache()->asyncDataForURL(url(std::to_string(i)), target, received.record(), i);
    cache()->startAsyncDownloads();
    ASSERT_TRUE(waitForRequests(1));
    cache()->pauseAsyncDownloads();
    release();
    runUntilIdle();
    EXPECT_EQ(received.contexts(), std::vector<int>{3});
    EXPECT_EQ(cache()->queuedDownloadCount(), 2u);
    EXPECT_FALSE(cache()->isWorkerRunning());

    cache()->startAsyncDownloads();
    runUntilIdle();
    EXPECT_EQ(received.contexts(), (std::vector<int>{3, 2, 1}));
}

TEST_F(MediaCacheTest, ImageRequestsAnswerNoneForBytesThatAreNoPicture) {
    answer("good.png", 200, tinyPng());
    answer("bad.png", 200, "<html>error</html>");
    answer("missing.png", 404, "");
    std::vector<std::pair<int, bool>> results;
    std::mutex mutex;
    auto target = newTarget();
    cache()->pauseAsyncDownloads();
    // All three are queued while paused, so they are served newest first: 3, 2, 1.
    for (auto [name, context] : {std::pair{"good.png", 1}, {"bad.png", 2}, {"missing.png", 3}}) {
        cache()->asyncImageForURL(
            url(name), target,
            [&](const DeferredDownloadResult& result) {
                std::lock_guard lock(mutex);
                // True only with both a decoded image and data: the 404 and the HTML page give
                // false, and the HTML is not stored.
                results.emplace_back(std::any_cast<int>(result.context),
                                     result.image.has_value() && result.data);
            },
            context);
    }
    cache()->startAsyncDownloads();
    runUntilIdle();
    EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{3, false}, {2, false}, {1, true}}));
    EXPECT_FALSE(cache()->haveImageForURL(url("bad.png")));
}

TEST_F(MediaCacheTest, DeliveryOnTheMainLoopSkipsATargetThatWent) {
    auto kept = newTarget();
    auto dropped = newTarget();
    std::vector<std::string> delivered;
    bool onMain = true;
    for (auto* target : {&kept, &dropped}) {
        // Captured by value below, since it lives for only one loop turn.
        const std::string name = target == &kept ? "kept" : "dropped";
        cache()->asyncDataForURL(
            url(name), *target,
            cache()->deliverOnMainLoop(*target, [&, name](const DeferredDownloadResult& result) {
                onMain = onMain && platform::mainLoop().isMainThread();
                delivered.push_back(name + ":" + *result.data);
            }));
    }
    // Both have been fetched and posted before the main loop runs them.
    ASSERT_TRUE(waitForRequests(2));
    // waitForRequests only shows that the requests arrived. Waiting for the worker to stop makes
    // sure both results were posted before dropped is released.
    while (cache()->isWorkerRunning())
        std::this_thread::yield();
    dropped.reset();
    runUntilIdle();
    EXPECT_EQ(delivered, std::vector<std::string>{"kept:body of kept"});
    EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace velmo::testing
