#include "platform/Http.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/http/HttpExchange.h"

namespace velmo::platform {
namespace {

// The latest progress of an asynchronous request, handed to the main loop one
// post at a time so a fast download does not flood it.
struct PendingProgress {
    std::mutex mutex;
    std::uint64_t received = 0;
    std::int64_t expected = -1;
    bool posted = false;
};

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        const bool same =
            std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            });
        if (same) {
            return value;
        }
    }
    return std::nullopt;
}

struct HttpClient::Worker {
    std::shared_ptr<HttpTask> task;
    std::shared_ptr<std::atomic<bool>> finished;
    std::thread thread;
};

HttpClient::HttpClient(RunLoop& loop) : loop_(loop) {
    // libcurl's global set-up is not thread-safe: do it before any worker starts.
    http::ensureCurlInitialised();
}

HttpClient::~HttpClient() {
    std::vector<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) {
        worker->task->cancel();
    }
    for (auto& worker : workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

void HttpClient::setRequestObserver(std::function<void(const HttpRequest&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void HttpClient::setRequestRewriter(std::function<void(HttpRequest&)> rewriter) {
    std::lock_guard lock(mutex_);
    rewriter_ = std::move(rewriter);
}

std::optional<HttpRequest> HttpClient::rewritten(const HttpRequest& request) {
    std::function<void(HttpRequest&)> rewriter;
    {
        std::lock_guard lock(mutex_);
        rewriter = rewriter_;
    }
    if (!rewriter) {
        return std::nullopt;
    }
    HttpRequest changed = request;
    rewriter(changed);
    return changed;
}

void HttpClient::notifyObserver(const HttpRequest& request) {
    std::function<void(const HttpRequest&)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = observer_;
    }
    if (observer) {
        observer(request);
    }
}

HttpResult HttpClient::send(const HttpRequest& request,
                            const std::function<void(std::uint64_t, std::int64_t)>& progress,
                            const std::atomic<bool>* cancelled) {
    notifyObserver(request);
    if (offline_) {
        return HttpResult{std::nullopt, http::makeError(HttpError::NotConnected)};
    }
    http::ExchangeHooks hooks;
    hooks.onProgress = progress;
    if (cancelled) {
        hooks.isCancelled = [cancelled] { return cancelled->load(); };
    }
    if (auto changed = rewritten(request)) {
        return http::runExchange(*changed, hooks);
    }
    return http::runExchange(request, hooks);
}

std::shared_ptr<HttpTask> HttpClient::start(HttpRequest request, HttpCallbacks callbacks) {
    notifyObserver(request);
    if (auto changed = rewritten(request)) {
        request = std::move(*changed);
    }
    // Decided now: a request made while offline fails even if the switch
    // flips before its thread runs.
    const bool offline = offline_;
    auto task = std::make_shared<HttpTask>();
    auto worker = std::make_unique<Worker>();
    worker->task = task;
    worker->finished = std::make_shared<std::atomic<bool>>(false);
    // Registered here, before the thread exists, so the loop never looks idle
    // while the request is on its way.
    BackgroundWork work(loop_);
    worker->thread =
        std::thread([this, task, offline, finished = worker->finished, work = std::move(work),
                     request = std::move(request),
                     callbacks = std::make_shared<HttpCallbacks>(std::move(callbacks))]() mutable {
            {
                BackgroundWork held = std::move(work);
                runAsync(task, offline, std::move(request), std::move(callbacks));
            }
            finished->store(true);
        });

    std::vector<std::unique_ptr<Worker>> done;
    {
        std::lock_guard lock(mutex_);
        auto firstDone = std::partition(workers_.begin(), workers_.end(),
                                        [](const auto& w) { return !w->finished->load(); });
        std::move(firstDone, workers_.end(), std::back_inserter(done));
        workers_.erase(firstDone, workers_.end());
        workers_.push_back(std::move(worker));
    }
    for (auto& finishedWorker : done) {
        finishedWorker->thread.join();
    }
    return task;
}

void HttpClient::runAsync(const std::shared_ptr<HttpTask>& task, bool offline, HttpRequest request,
                          std::shared_ptr<HttpCallbacks> callbacks) {
    HttpResult result;
    if (offline) {
        result.error = http::makeError(HttpError::NotConnected);
    } else {
        http::ExchangeHooks hooks;
        hooks.isCancelled = [&task] { return task->isCancelled(); };
        if (callbacks->onResponse) {
            hooks.onHead = [&](const HttpResponse& head) {
                loop_.post([task, callbacks, head] {
                    if (!task->isCancelled()) {
                        callbacks->onResponse(head);
                    }
                });
            };
        }
        auto pending = std::make_shared<PendingProgress>();
        if (callbacks->onProgress) {
            hooks.onProgress = [&](std::uint64_t received, std::int64_t expected) {
                std::lock_guard lock(pending->mutex);
                pending->received = received;
                pending->expected = expected;
                if (pending->posted) {
                    return;
                }
                pending->posted = true;
                loop_.post([task, callbacks, pending] {
                    std::unique_lock lock(pending->mutex);
                    const auto received = pending->received;
                    const auto expected = pending->expected;
                    pending->posted = false;
                    lock.unlock();
                    if (!task->isCancelled()) {
                        callbacks->onProgress(received, expected);
                    }
                });
            };
        }
        result = http::runExchange(request, hooks);
    }
    // The last post carries the callbacks and the request, so whatever they
    // hold is released on the main thread, also when nothing is called.
    loop_.post([task, callbacks = std::move(callbacks), result = std::move(result),
                request = std::move(request)] {
        if (!task->isCancelled() && callbacks->onComplete) {
            callbacks->onComplete(result);
        }
    });
}

}  // namespace velmo::platform
