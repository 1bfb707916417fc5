/*
 * Runs Operation objects on a pool of worker threads, and SerialQueue tasks on a single thread of
 * its own. OperationQueue keeps pending_ and running_ under mutex_ and starts threads lazily, up
 * to maxConcurrent_. It brackets each operation with beginBackgroundWork and endBackgroundWork on
 * its run loop. Operation::run does the work on the worker thread, then posts the finish observers
 * to that loop, so observers run on the loop rather than on the worker. SerialQueue runs tasks in
 * the order queued and drains what is left before its thread ends.
 */
#include "platform/OperationQueue.h"

#include <algorithm>
#include <exception>
#include <future>

#include "platform/Log.h"

namespace velmo::platform {

void Operation::onFinished(std::function<void(const std::shared_ptr<Operation>&)> observer) {
    if (!observer)
        return;
    RunLoop* loop = nullptr;
    {
        std::lock_guard lock(observersMutex_);
        if (!finished_) {
            observers_.push_back(std::move(observer));
            return;
        }
        // finished_ is set only by run(), which has stored loop_ under the same lock beforehand,
        // so a finished operation has a loop here.
        loop = loop_;
    }
    // Already finished: the observer still hears of it, on the next turn.
    std::weak_ptr<Operation> weak = weak_from_this();
    // Held weakly, so an operation released before that turn skips the observer.
    loop->post([weak, observer = std::move(observer)] {
        if (auto self = weak.lock())
            observer(self);
    });
}

void Operation::run(RunLoop& loop) {
    {
        std::lock_guard lock(observersMutex_);
        loop_ = &loop;
    }
    // A cancelled operation still finishes, without doing its work.
    if (!cancelled_) {
        executing_ = true;
        try {
            // An exception from main() is logged and swallowed, so the operation still finishes
            // and its observers still hear of it.
            main();
        } catch (const std::exception& error) {
            log(std::string("operation failed: ") + error.what());
        } catch (...) {
            log("operation failed with an unknown exception");
        }
        executing_ = false;
    }
    std::vector<std::function<void(const std::shared_ptr<Operation>&)>> observers;
    {
        std::lock_guard lock(observersMutex_);
        finished_ = true;
        // Observers are taken under the lock that onFinished checks, so each one is posted exactly
        // once: either by this swap or by onFinished itself.
        observers.swap(observers_);
    }
    if (observers.empty())
        return;
    // self keeps the operation alive until its observers have run.
    loop.post([self = shared_from_this(), observers = std::move(observers)] {
        for (const auto& observer : observers)
            observer(self);
    });
}

OperationQueue::OperationQueue(RunLoop& loop, std::string name, int maxConcurrent)
    : loop_(loop), name_(std::move(name)), maxConcurrent_(std::max(1, maxConcurrent)) {}

OperationQueue::~OperationQueue() {
    std::deque<std::shared_ptr<Operation>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(pending_);
        // Running operations are only flagged as cancelled; the joins below wait for them to
        // return.
        for (const auto& operation : running_)
            operation->cancel();
    }
    wake_.notify_all();
    // Operations that never started end their registration here; their
    // observers are not called, since the owner of the queue is going away.
    for (const auto& operation : dropped) {
        operation->cancel();
        // Balances the beginBackgroundWork that addOperation made for this operation.
        loop_.endBackgroundWork();
    }
    for (auto& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation)
        return;
    {
        std::lock_guard lock(mutex_);
        // Once destruction has begun, the operation is dropped without being registered.
        if (stopping_)
            return;
        // Registered until the operation has run and posted its observers, so
        // a headless run waits for it.
        loop_.beginBackgroundWork();
        pending_.push_back(std::move(operation));
        // A thread is added only while fewer than maxConcurrent_ exist and fewer than the
        // operations in flight. With a limit of 2, one thread and two operations in flight, a
        // second thread starts; with one in flight, none does.
        std::size_t inFlight = pending_.size() + running_.size();
        if (threads_.size() < static_cast<std::size_t>(maxConcurrent_) &&
            threads_.size() < inFlight) {
            threads_.emplace_back([this] { workerLoop(); });
        }
    }
    wake_.notify_one();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block,
                                           std::function<void()> finished) {
    auto operation = std::make_shared<BlockOperation>(
        [block = std::move(block)](Operation&) { block(); });
    if (finished) {
        operation->onFinished(
            [finished = std::move(finished)](const std::shared_ptr<Operation>&) { finished(); });
    }
    addOperation(std::move(operation));
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    for (const auto& operation : pending_)
        operation->cancel();
    for (const auto& operation : running_)
        operation->cancel();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size() + running_.size();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    // Operations added during the wait extend it.
    idle_.wait(lock, [this] { return pending_.empty() && running_.empty(); });
}

void OperationQueue::workerLoop() {
    for (;;) {
        std::shared_ptr<Operation> operation;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty())
                return;  // stopping
            operation = pending_.front();
            pending_.pop_front();
            running_.push_back(operation);
        }
        operation->run(loop_);
        {
            std::lock_guard lock(mutex_);
            // Removed only after run() has posted the observers, so idle_ is signalled only once
            // every observer post is queued.
            std::erase(running_, operation);
            if (pending_.empty() && running_.empty())
                idle_.notify_all();
        }
        operation.reset();
        loop_.endBackgroundWork();
    }
}

// SerialQueue

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), thread_([this] { loop(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (isCurrent()) {
        // Destroyed by one of its own tasks: joining would wait for ever.
        log("serial queue " + name_ + " destroyed from its own thread; detaching it");
        thread_.detach();
        return;
    }
    if (thread_.joinable())
        thread_.join();
}

void SerialQueue::async(std::function<void()> task) {
    if (!task)
        return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task) {
    if (!task)
        return;
    // On the queue's own thread the task runs inline, since queuing it and waiting would block
    // that thread on itself.
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // The captured references stay valid because this frame blocks on finished until the task has
    // run or thrown.
    async([&task, &done] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get();  // rethrows what the task threw
}

bool SerialQueue::isCurrent() const {
    // After a detach, thread_ holds the id of no thread, so this is then false on every thread.
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialQueue::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;  // stopping, and everything ran
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // A throwing task is logged and the loop goes on with the next one.
        try {
            task();
        } catch (const std::exception& error) {
            log("serial queue " + name_ + ": task failed: " + error.what());
        } catch (...) {
            log("serial queue " + name_ + ": task failed with an unknown exception");
        }
    }
}

}  // namespace velmo::platform
