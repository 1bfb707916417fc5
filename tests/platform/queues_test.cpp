// Operation queues and serial queues: where work runs, when observers hear of
// it, cancelling, and synchronous calls from a queue's own thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/OperationQueue.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using platform::BlockOperation;
using platform::Operation;
using platform::OperationQueue;
using platform::SerialQueue;
using velmo::testing::HeadlessTest;

// Holds operations until the test opens it.
class Gate {
  public:
    // Counts the caller as held and wakes waitForWaiting before blocking; waiting_ is never
    // decreased, so it counts every operation that has reached the gate, held or since released.
    void wait() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Once open, every current and later wait returns at once; nothing closes the gate again.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits (real time, bounded) until `count` operations are held.
    bool waitForWaiting(int count) {
        // Returns false if the count is not reached within ten real seconds, so a broken queue
        // fails the ASSERT instead of hanging the test.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= count; });
    }
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

using QueuesTest = HeadlessTest;

TEST_F(QueuesTest, OperationRunsOffTheMainThreadAndObserversRunOnTheMainLoop) {
    OperationQueue queue(loop(), "work");
    std::atomic<bool> workOnMain{true};
    bool observerOnMain = false;
    std::shared_ptr<Operation> observed;
    auto operation = std::make_shared<BlockOperation>([&](Operation& self) {
        workOnMain = loop().isMainThread();
        EXPECT_TRUE(self.isExecuting());
    });
    // The observer receives the operation itself as a shared pointer, which the test compares with
    // the one it added.
    operation->onFinished([&](const std::shared_ptr<Operation>& finished) {
        observerOnMain = loop().isMainThread();
        observed = finished;
    });
    queue.addOperation(operation);
    runUntilIdle();  // waits for the operation, then runs its observer

    EXPECT_FALSE(workOnMain);
    EXPECT_TRUE(observerOnMain);
    EXPECT_EQ(observed, operation);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
    // operationCount covers queued and running operations and is back to zero once the finish has
    // been handled.
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST_F(QueuesTest, ObserverAddedAfterTheFinishRunsOnTheNextTurn) {
    OperationQueue queue(loop(), "work");
    auto operation = std::make_shared<BlockOperation>([](Operation&) {});
    queue.addOperation(operation);
    runUntilIdle();
    ASSERT_TRUE(operation->isFinished());

    bool called = false;
    // An observer added after the finish is not called inline; it runs on the next turn of the
    // main loop.
    operation->onFinished([&](const std::shared_ptr<Operation>&) { called = true; });
    EXPECT_FALSE(called);
    runUntilIdle();
    EXPECT_TRUE(called);
}

TEST_F(QueuesTest, OperationCancelledWhileQueuedFinishesWithoutItsWork) {
    // The third argument caps concurrency; with 1 the queue runs one operation at a time, so
    // second stays queued behind blocker.
    OperationQueue queue(loop(), "serial", 1);
    Gate gate;
    auto blocker = std::make_shared<BlockOperation>([&](Operation&) { gate.wait(); });
    std::atomic<bool> secondWorked{false};
    auto second = std::make_shared<BlockOperation>([&](Operation&) { secondWorked = true; });
    bool secondFinished = false;
    second->onFinished([&](const std::shared_ptr<Operation>& op) {
        secondFinished = op->isFinished() && op->isCancelled();
    });
    queue.addOperation(blocker);
    queue.addOperation(second);
    ASSERT_TRUE(gate.waitForWaiting(1));
    // Both count: blocker, running and held at the gate, and second, waiting behind it.
    EXPECT_EQ(queue.operationCount(), 2u);

    // Cancelled before it starts, second still finishes and its observer runs, but its block is
    // skipped.
    second->cancel();
    gate.open();
    runUntilIdle();

    EXPECT_FALSE(secondWorked);
    EXPECT_TRUE(secondFinished);
}

TEST_F(QueuesTest, CancelAllReachesRunningWorkThatChecksForIt) {
    OperationQueue queue(loop(), "work", 2);
    Gate gate;
    std::atomic<int> sawCancel{0};
    for (int i = 0; i < 2; ++i) {
        queue.addOperation(std::make_shared<BlockOperation>([&](Operation& self) {
            gate.wait();
            // cancelAllOperations only marks running work; a block that never checks isCancelled
            // runs to its end.
            if (self.isCancelled())
                ++sawCancel;
        }));
    }
    ASSERT_TRUE(gate.waitForWaiting(2));
    queue.cancelAllOperations();
    gate.open();
    // Blocks the test thread until both operations have ended; runUntilIdle then lets whatever
    // they posted to the main loop run.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(sawCancel, 2);
    runUntilIdle();
}

TEST_F(QueuesTest, NeverRunsMoreThanMaxConcurrentAtOnce) {
    OperationQueue queue(loop(), "work", 2);
    Gate gate;
    for (int i = 0; i < 4; ++i) {
        queue.addOperation(std::make_shared<BlockOperation>([&](Operation&) { gate.wait(); }));
    }
    // With a cap of 2, two operations reach the gate and two stay queued, yet operationCount
    // counts all four.
    ASSERT_TRUE(gate.waitForWaiting(2));
    // Give a wrongly started third operation a moment to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(gate.waiting(), 2);
    EXPECT_EQ(queue.operationCount(), 4u);
    gate.open();
    runUntilIdle();
    // waiting_ never decreases, so 4 means each operation reached the gate after the first two
    // were released.
    EXPECT_EQ(gate.waiting(), 4);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST_F(QueuesTest, DestroyingAQueueDropsQueuedWorkAndLeavesTheLoopIdle) {
    Gate gate;
    std::atomic<bool> queuedWorked{false};
    auto queued = std::make_shared<BlockOperation>([&](Operation&) { queuedWorked = true; });
    // Lets the running operation end once the destructor has dropped the
    // queued one (it cancels what it drops).
    std::thread opener([&] {
        // The gate stays shut until the drop is seen, so the queued operation cannot start before
        // the destructor has cancelled it.
        while (!queued->isCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate.open();
    });
    {
        OperationQueue queue(loop(), "work", 1);
        queue.addOperation(std::make_shared<BlockOperation>([&](Operation&) { gate.wait(); }));
        queue.addOperation(queued);
        ASSERT_TRUE(gate.waitForWaiting(1));
        // Each added operation counts as background work on the loop while queued or running: one
        // at the gate, one waiting.
        EXPECT_EQ(loop().backgroundWorkCount(), 2);
    }
    opener.join();
    EXPECT_FALSE(queuedWorked);
    // Both the dropped and the finished operation have ended their background work, so
    // runUntilIdle has nothing to wait for.
    EXPECT_EQ(loop().backgroundWorkCount(), 0);
    runUntilIdle();  // must not hang
}

TEST(SerialQueueTest, RunsTasksInOrderOnOneThread) {
    SerialQueue queue("writer");
    std::vector<int> order;
    std::thread::id first;
    std::atomic<bool> oneThread{true};
    for (int i = 0; i < 50; ++i) {
        // Each task captures its own i; the first records its thread and every later one compares
        // against it.
        queue.async([&, i] {
            if (i == 0)
                first = std::this_thread::get_id();
            if (std::this_thread::get_id() != first)
                oneThread = false;
            order.push_back(i);
        });
    }
    // An empty sync returns only after every earlier async task has run, so order can be read here
    // without a lock.
    queue.sync([] {});
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(oneThread);
    // The tasks ran on the queue's own thread, not the caller's.
    EXPECT_NE(first, std::this_thread::get_id());
}

TEST(SerialQueueTest, SyncFromItsOwnThreadRunsInline) {
    SerialQueue queue("writer");
    std::vector<std::string> order;
    queue.sync([&] {
        // isCurrent is true only on the queue's own thread, and sync called from there runs the
        // task at once.
        EXPECT_TRUE(queue.isCurrent());
        order.push_back("outer");
        queue.sync([&] { order.push_back("inner"); });  // would deadlock if queued
        order.push_back("outer end");
    });
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer end"}));
}

TEST(SerialQueueTest, SyncRethrowsWhatTheTaskThrewAndTheQueueGoesOn) {
    SerialQueue queue("writer");
    // The exception reaches the caller of sync, and the queue keeps serving later tasks.
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("disk full"); }), std::runtime_error);
    bool ran = false;
    queue.sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(SerialQueueTest, DestructorRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("writer");
        for (int i = 0; i < 20; ++i)
            queue.async([&] { ++ran; });
    }
    // Leaving the scope ran all 20 queued tasks before the destructor returned.
    EXPECT_EQ(ran, 20);
}

}  // namespace
}  // namespace velmo
