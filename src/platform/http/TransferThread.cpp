/*
 * One thread owns the multi handle and every active transfer. Other threads touch only incoming_
 * and stopping_ under mutex_, and wake the thread with curl_multi_wakeup. Each turn of run() takes
 * in new exchanges, sweeps out cancelled and late ones while working out how long to wait, lets
 * libcurl perform, handles finished hops and then polls. Every path off the active list goes
 * through finish(), which releases the exchange before calling the client back. Waker keeps its
 * own copy of the multi handle pointer under its own lock, so cancel handles can still call it
 * after the thread is gone.
 */
#include "platform/http/TransferThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace velmo::platform::http {
namespace {

// How long the thread waits when nothing is due: adding, cancelling and
// stopping wake it, so this only bounds a wait nobody cut short.
constexpr long kIdleWaitMilliseconds = 1000;

}  // namespace

// The lock keeps a wake from racing detach(); once detached, a wake does nothing.
void Waker::wake() {
    std::lock_guard lock(mutex_);
    if (multi_) {
        curl_multi_wakeup(multi_);
    }
}

void Waker::detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

// async is declared before exchange, so it is built first and Exchange's constructor can use its
// request and hooks; destruction runs in reverse, so the exchange goes first.
struct TransferThread::Transfer {
    explicit Transfer(std::unique_ptr<AsyncExchange> given)
        : async(std::move(given)),
          exchange(std::make_unique<Exchange>(async->request, async->hooks)) {}

    // A transfer without an isCancelled hook is never cancelled.
    bool isCancelled() const { return async->hooks.isCancelled && async->hooks.isCancelled(); }

    std::unique_ptr<AsyncExchange> async;
    std::unique_ptr<Exchange> exchange;  // refers to async's request and hooks
};

TransferThread::TransferThread(Limits limits) {
    ensureCurlInitialised();
    multi_ = curl_multi_init();
    if (!multi_) {
        throw std::runtime_error("HTTP: no libcurl multi handle");
    }
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, limits.connectionsPerHost);
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, limits.connections);
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, limits.idleConnections);
    waker_ = std::make_shared<Waker>(multi_);
    // The thread starts last because run() uses multi_ and everything set up before it.
    thread_ = std::thread([this] { run(); });
}

// Stopping is set under the lock so run() sees it at its next takeIncoming. The waker is detached
// after the join but before cleanup, so a late wake finds no handle rather than a freed one.
TransferThread::~TransferThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    waker_->detach();
    curl_multi_cleanup(multi_);
}

void TransferThread::add(std::unique_ptr<AsyncExchange> exchange) {
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(exchange));
    }
    curl_multi_wakeup(multi_);
}

void TransferThread::run() {
    std::vector<std::unique_ptr<Transfer>> active;
    // takeIncoming runs first in each turn, so a stop request is seen before any more work is
    // done.
    while (takeIncoming(active)) {
        const long wait = sweep(active);
        int running = 0;
        curl_multi_perform(multi_, &running);
        readDone(active);
        // libcurl shortens the wait when one of its own timers is due sooner.
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    // Only transfers that are still under way when the thread stops reach here; they are taken off
    // the multi handle and end as Cancelled.
    for (auto& transfer : active) {
        curl_multi_remove_handle(multi_, transfer->exchange->handle());
        auto result = transfer->exchange->abandon(HttpError::Cancelled);
        finish(std::move(transfer), std::move(result));
    }
}

bool TransferThread::takeIncoming(std::vector<std::unique_ptr<Transfer>>& active) {
    std::vector<std::unique_ptr<AsyncExchange>> incoming;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        // The queue is taken whole under the lock; building and beginning the exchanges happens
        // outside it, so add() is never held up by that work.
        incoming.swap(incoming_);
        stopping = stopping_;
    }
    for (auto& exchange : incoming) {
        auto transfer = std::make_unique<Transfer>(std::move(exchange));
        // Once stopping, newly queued exchanges are never begun; they end as Cancelled like the
        // rest.
        if (stopping || transfer->isCancelled()) {
            auto result = transfer->exchange->abandon(HttpError::Cancelled);
            finish(std::move(transfer), std::move(result));
        } else if (auto early = transfer->exchange->begin()) {
            finish(std::move(transfer), std::move(*early));
        } else if (curl_multi_add_handle(multi_, transfer->exchange->handle()) != CURLM_OK) {
            auto result = transfer->exchange->abandon(HttpError::Unknown);
            finish(std::move(transfer), std::move(result));
        } else {
            active.push_back(std::move(transfer));
        }
    }
    return !stopping;
}

void TransferThread::readDone(std::vector<std::unique_ptr<Transfer>>& active) {
    int queued = 0;
    // Drains every queued message in one call; curl_multi_info_read answers null once the queue is
    // empty.
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message is gone once its handle leaves the multi handle.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        auto found = std::find_if(active.begin(), active.end(), [easy](const auto& transfer) {
            return transfer->exchange->handle() == easy;
        });
        // A handle not on the active list has already been taken off, so its message is ignored.
        if (found == active.end()) {
            continue;
        }
        curl_multi_remove_handle(multi_, easy);
        // hopDone is only called after the handle has been removed, as Exchange requires.
        auto result = (*found)->exchange->hopDone(code);
        if (!result) {
            // A redirect: the next hop goes on the same handle.
            if (curl_multi_add_handle(multi_, easy) == CURLM_OK) {
                continue;
            }
            result = (*found)->exchange->abandon(HttpError::Unknown);
        }
        auto transfer = std::move(*found);
        active.erase(found);
        finish(std::move(transfer), std::move(*result));
    }
}

// Example: one deadline 250.3 ms away gives ceil 251 ms, below the 1000 ms idle wait, so the
// answer is 251. A deadline already reached removes its transfer instead, so the answer is never
// below 1 ms.
long TransferThread::sweep(std::vector<std::unique_ptr<Transfer>>& active) {
    const auto now = Exchange::Clock::now();
    auto wait = std::chrono::milliseconds(kIdleWaitMilliseconds);
    for (auto it = active.begin(); it != active.end();) {
        Transfer& transfer = **it;
        const auto deadline = transfer.exchange->deadline();
        // Also a transfer waiting in libcurl's queue for a connection, which
        // libcurl itself does not time out while it waits.
        const bool late = deadline && *deadline <= now;
        if (!late && !transfer.isCancelled()) {
            if (deadline) {
                wait =
                    std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
            }
            ++it;
            continue;
        }
        curl_multi_remove_handle(multi_, transfer.exchange->handle());
        auto result = transfer.exchange->abandon(
            late && !transfer.isCancelled() ? HttpError::TimedOut : HttpError::Cancelled);
        auto taken = std::move(*it);
        it = active.erase(it);
        finish(std::move(taken), std::move(result));
    }
    return static_cast<long>(wait.count());
}

void TransferThread::finish(std::unique_ptr<Transfer> transfer, HttpResult result) {
    // The exchange and the hooks go first: whatever they hold is released
    // here, before the caller hands its last references on.
    transfer->exchange.reset();
    auto async = std::move(transfer->async);
    transfer.reset();
    // The request is moved out before async is released, because the callback receives it.
    HttpRequest request = std::move(async->request);
    auto done = std::move(async->finish);
    async.reset();
    // Without a finish callback the result is simply dropped.
    if (done) {
        done(std::move(result), std::move(request));
    }
}

}  // namespace velmo::platform::http
