#include "platform/Http.h"

#include <algorithm>
#include <cctype>

#include "platform/http/HttpExchange.h"
#include "platform/http/TransferThread.h"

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

// What every post of an asynchronous request carries. Nothing is called once
// the task is cancelled or the client is gone.
struct Listener {
    std::shared_ptr<HttpTask> task;
    std::shared_ptr<HttpCallbacks> callbacks;
    std::shared_ptr<const std::atomic<bool>> clientAlive;

    bool wanted() const { return *clientAlive && !task->isCancelled(); }
};

// Hooks of an asynchronous exchange: each one posts to the main loop.
http::ExchangeHooks postingHooks(RunLoop& loop, const Listener& listener) {
    http::ExchangeHooks hooks;
    hooks.isCancelled = [task = listener.task] { return task->isCancelled(); };
    if (listener.callbacks->onResponse) {
        hooks.onHead = [&loop, listener](const HttpResponse& head) {
            loop.post([listener, head] {
                if (listener.wanted()) {
                    listener.callbacks->onResponse(head);
                }
            });
        };
    }
    if (listener.callbacks->onProgress) {
        hooks.onProgress = [&loop, listener, pending = std::make_shared<PendingProgress>()](
                               std::uint64_t received, std::int64_t expected) {
            {
                std::lock_guard lock(pending->mutex);
                pending->received = received;
                pending->expected = expected;
                if (pending->posted) {
                    return;
                }
                pending->posted = true;
            }
            loop.post([listener, pending] {
                std::unique_lock lock(pending->mutex);
                const auto latestReceived = pending->received;
                const auto latestExpected = pending->expected;
                pending->posted = false;
                lock.unlock();
                if (listener.wanted()) {
                    listener.callbacks->onProgress(latestReceived, latestExpected);
                }
            });
        };
    }
    return hooks;
}

// The last post carries the callbacks and the request, so whatever they hold
// is released on the main thread, also when nothing is called.
void deliverCompletion(RunLoop& loop, Listener listener, HttpResult result, HttpRequest request) {
    loop.post(
        [listener = std::move(listener), result = std::move(result), request = std::move(request)] {
            if (listener.wanted() && listener.callbacks->onComplete) {
                listener.callbacks->onComplete(result);
            }
        });
}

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

void HttpTask::cancel() {
    if (!cancelled_.exchange(true) && waker_) {
        waker_->wake();
    }
}

HttpClient::HttpClient(RunLoop& loop)
    : loop_(loop),
      transfers_(std::make_unique<http::TransferThread>(http::TransferThread::Limits{})) {}

HttpClient::~HttpClient() {
    // Nothing posted calls back from here on, also what was posted before;
    // the thread ends what is under way as cancelled.
    *alive_ = false;
    transfers_.reset();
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

std::string HttpClient::addressAsSent(const std::string& url) {
    HttpRequest request;
    request.url = url;
    auto changed = rewritten(request);
    return changed ? changed->url : url;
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
    Listener listener{std::make_shared<HttpTask>(),
                      std::make_shared<HttpCallbacks>(std::move(callbacks)), alive_};
    auto task = listener.task;
    if (offline_) {
        // Decided now, and posted like any other answer: never inline.
        deliverCompletion(loop_, std::move(listener),
                          HttpResult{std::nullopt, http::makeError(HttpError::NotConnected)},
                          std::move(request));
        return task;
    }
    task->waker_ = transfers_->waker();
    auto exchange = std::make_unique<http::AsyncExchange>();
    auto work = request.countsAsBackgroundWork ? std::make_shared<BackgroundWork>(loop_) : nullptr;
    exchange->request = std::move(request);
    exchange->hooks = postingHooks(loop_, listener);
    // Registered here, before the thread sees the request, so the loop never
    // looks idle while it is on its way; it ends once the completion is posted.
    exchange->finish = [&loop = loop_, listener = std::move(listener),
                        work = std::move(work)](HttpResult result, HttpRequest sent) mutable {
        if (result.error && result.error->code == HttpError::Cancelled) {
            listener.task->cancelled_ = true;  // also when the client went first
        }
        deliverCompletion(loop, std::move(listener), std::move(result), std::move(sent));
        work.reset();
    };
    transfers_->add(std::move(exchange));
    return task;
}

}  // namespace velmo::platform
