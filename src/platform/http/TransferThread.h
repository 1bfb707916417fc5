#pragma once

// Every asynchronous transfer of a client on one libcurl multi handle, driven
// by one thread. The multi handle keeps finished transfers' connections for
// the next transfer to the same host, and caps the connections per host:
// transfers beyond the cap wait in its queue until a connection is free.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Http.h"
#include "platform/http/HttpExchange.h"

namespace velmo::platform::http {

// Wakes the transfer thread from any thread, also once the thread is gone
// (then it does nothing): cancel handles keep one.
class Waker {
  public:
    explicit Waker(CURLM* multi) : multi_(multi) {}
    void wake();
    // The multi handle is about to go.
    void detach();

  private:
    std::mutex mutex_;
    CURLM* multi_;
};

// What the client hands to the thread.
struct AsyncExchange {
    HttpRequest request;
    // Called on the transfer thread; isCancelled is also looked at whenever
    // the thread is woken, and a cancelled transfer is taken off at once.
    ExchangeHooks hooks;
    // Called once on the transfer thread with the result and the request,
    // after the exchange and its hooks are gone. A transfer still under way
    // when the thread stops ends with Cancelled.
    std::function<void(HttpResult, HttpRequest)> finish;
};

class TransferThread {
  public:
    struct Limits {
        long connectionsPerHost = 6;
        long connections = 32;      // to all hosts together
        long idleConnections = 32;  // kept open for reuse
    };

    explicit TransferThread(Limits limits);
    // Ends every transfer under way (as Cancelled) and joins the thread.
    ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Any thread. The exchange starts on the thread's next turn.
    void add(std::unique_ptr<AsyncExchange> exchange);

    const std::shared_ptr<Waker>& waker() const { return waker_; }

  private:
    struct Transfer;
    void run();
    // Adds the new exchanges; false once the thread is to stop.
    bool takeIncoming(std::vector<std::unique_ptr<Transfer>>& active);
    void readDone(std::vector<std::unique_ptr<Transfer>>& active);
    // Takes off transfers cancelled or out of time; answers how long the
    // thread may wait before the next deadline.
    long sweep(std::vector<std::unique_ptr<Transfer>>& active);
    void finish(std::unique_ptr<Transfer> transfer, HttpResult result);

    CURLM* multi_;
    std::shared_ptr<Waker> waker_;
    std::mutex mutex_;  // guards the two below
    std::vector<std::unique_ptr<AsyncExchange>> incoming_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velmo::platform::http
