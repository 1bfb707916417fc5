#pragma once

// Background operation queues and serial queues, on threads of their own.
// Operations are created, configured, then added; they can be cancelled, and
// observers learn on the main run loop when one has finished.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/RunLoop.h"

namespace velmo::platform {

class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;

    // The work, run on a queue thread. Check isCancelled() at sensible points.
    virtual void main() = 0;

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    // The cancellation flag itself, for work that can be stopped midway
    // (HttpClient::send takes it to end a transfer once the operation is
    // cancelled).
    const std::atomic<bool>& cancellationFlag() const { return cancelled_; }

    // Called on the main run loop once main() has returned (also after a
    // cancel). Observers added after the finish are called on the next turn.
    void onFinished(std::function<void(const std::shared_ptr<Operation>&)> observer);

private:
    friend class OperationQueue;
    void run(RunLoop& loop);

    std::atomic<bool> cancelled_{false};
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::mutex observersMutex_;
    std::vector<std::function<void(const std::shared_ptr<Operation>&)>> observers_;
    RunLoop* loop_ = nullptr;
};

// An operation made from a function.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void(Operation&)> block) : block_(std::move(block)) {}
    void main() override { block_(*this); }

private:
    std::function<void(Operation&)> block_;
};

class OperationQueue {
public:
    // maxConcurrent threads at most; threads are started lazily.
    OperationQueue(RunLoop& loop, std::string name, int maxConcurrent = 2);
    ~OperationQueue();  // cancels what is queued and joins its threads
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    // Runs the block on a queue thread, then `finished` (when given) on the
    // main run loop. Dropped, with `finished`, when the queue goes first.
    void addOperationWithBlock(std::function<void()> block, std::function<void()> finished = {});
    void cancelAllOperations();
    std::size_t operationCount() const;
    // Blocks the caller until the queue is empty (tests and shutdown only).
    void waitUntilAllOperationsAreFinished();

private:
    void workerLoop();

    RunLoop& loop_;
    std::string name_;
    int maxConcurrent_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Operation>> pending_;
    std::vector<std::shared_ptr<Operation>> running_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// A serial queue with one thread: tasks run one at a time in order. A
// synchronous call from the queue's own thread runs inline instead of
// deadlocking.
class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue();  // runs what is queued, then joins
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    void sync(const std::function<void()>& task);
    bool isCurrent() const;

private:
    void loop();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velmo::platform
