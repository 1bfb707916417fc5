#pragma once

// The HTTP client, on libcurl. Asynchronous requests all run on one thread
// of the client's own and call back on the main run loop; they share its
// connections, which stay open for the next request to the same host, and
// at most six run at once to one host while the others wait their turn. The
// synchronous form runs on the calling thread, for background threads
// (operations, queues). Only http and https are fetched, also on redirects,
// which are followed a handful of times at most.
//
// How it behaves: redirects (301, 302, 303, 307, 308 with a Location) are
// followed by the client itself, so every hop is offered to
// shouldFollowRedirect first (with the absolute address, whatever its
// scheme, on the thread that runs the transfer); a hop it refuses is the
// answer. A followed hop to a scheme other than http or https fails with
// UnsupportedURL, one hop too many with TooManyRedirects. 303, and 301/302
// after a POST, continue as GET without a body; Authorization and Cookie
// headers are not carried to another host. The time-out covers the whole
// exchange, redirects included. Bodies arrive exactly as sent: a gzip body
// is not inflated (the caller inflates), and no Accept-Encoding is offered.
// Failures use the phone platform's codes: a refused connection is
// CannotConnect (-1004); a host that does not resolve and the offline switch
// are NotConnected (-1009), the "not connected to the internet" condition
// callers test for. A body streamed to a file is removed again when the
// exchange fails. A method or request header that would break the request
// apart (line breaks, characters outside a token) is refused with BadURL.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RunLoop.h"

namespace velmo::platform {

namespace http {
class TransferThread;
class Waker;
}  // namespace http

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    std::string userAgent;       // sent as "User-Agent" when not empty
    bool ignoreCache = false;    // asks every cache on the way for a fresh answer
    double timeoutSeconds = 60;  // for the whole exchange
    int maxRedirects = 5;
    // Asked before each redirect with the new address; false stops following
    // and the redirect itself is the answer.
    std::function<bool(const std::string& location)> shouldFollowRedirect;
    // When set, the body is streamed to this file instead of kept in memory.
    std::optional<std::string> bodyFile;
    // A body larger than this fails with TooLarge.
    std::uint64_t maxBodyBytes = 512ull * 1024 * 1024;
    // False for a request that waits on purpose (a long poll): the run loop
    // does not wait for it before it calls itself idle.
    bool countsAsBackgroundWork = true;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;  // of the final answer
    std::string body;     // empty when streamed to a file
    std::string url;      // the final address after redirects
    // The first value of a header, matched without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpError {
    // Codes follow the phone platform's URL error domain.
    enum Code : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotConnect = -1004,
        NetworkConnectionLost = -1005,
        TooManyRedirects = -1007,
        NotConnected = -1009,
        BadServerResponse = -1011,
        TooLarge = -1103,
        SecureConnectionFailed = -1200,
        CannotWriteFile = -3003,
    };
    int code = Unknown;
    std::string description;
};

// Either an answer (any status) or a failure to get one.
struct HttpResult {
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    bool ok() const { return response.has_value(); }
};

struct HttpCallbacks {
    // The status and headers, as soon as they are known.
    std::function<void(const HttpResponse& head)> onResponse;
    // After each chunk: bytes received so far and the announced length (-1 when unknown).
    std::function<void(std::uint64_t received, std::int64_t expected)> onProgress;
    std::function<void(const HttpResult&)> onComplete;
};

class HttpTask {
  public:
    // No callback runs after cancel() returns on the main thread; the
    // completion is not called. The transfer stops at once, waiting or
    // running, and leaves its place to the next one. Any thread.
    void cancel();
    bool isCancelled() const { return cancelled_; }

  private:
    friend class HttpClient;
    std::atomic<bool> cancelled_{false};
    std::shared_ptr<http::Waker> waker_;  // tells the transfer thread
};

class HttpClient {
  public:
    explicit HttpClient(RunLoop& loop);
    ~HttpClient();  // cancels running requests, none calls back, and stops the thread
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Synchronous; progress is called on the calling thread. The flag, when
    // given, cancels the transfer once set.
    HttpResult send(const HttpRequest& request,
                    const std::function<void(std::uint64_t, std::int64_t)>& progress = {},
                    const std::atomic<bool>* cancelled = nullptr);

    // Asynchronous; callbacks on the main run loop. Progress is coalesced:
    // a callback reports the latest count, not every chunk.
    std::shared_ptr<HttpTask> start(HttpRequest request, HttpCallbacks callbacks);

    // While offline every request fails at once with NotConnected (the
    // headless backend's "network unreachable"); the observer still hears of it.
    void setOffline(bool offline) { offline_ = offline; }
    bool isOffline() const { return offline_; }

    // Told of every request before it is sent (method, URL): the headless
    // runner reports requests through this. Called on the thread that calls
    // send() or start(), never for redirect hops.
    void setRequestObserver(std::function<void(const HttpRequest&)> observer);
    // Changes the copy of each request that is sent, after the observer has
    // heard of it as the caller made it: the headless runner points the
    // shipped backend address at a sample backend on another port. Called on
    // the same thread as the observer.
    void setRequestRewriter(std::function<void(HttpRequest&)> rewriter);
    // Where a request for the address goes once rewritten: what a signature
    // over the address must cover.
    std::string addressAsSent(const std::string& url);

  private:
    void notifyObserver(const HttpRequest& request);
    // The request as the rewriter changes it; none when there is no rewriter.
    std::optional<HttpRequest> rewritten(const HttpRequest& request);

    RunLoop& loop_;
    std::atomic<bool> offline_{false};
    std::mutex mutex_;  // guards the observer and the rewriter
    std::function<void(const HttpRequest&)> observer_;
    std::function<void(HttpRequest&)> rewriter_;
    // Looked at by everything the client posts.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    std::unique_ptr<http::TransferThread> transfers_;
};

}  // namespace velmo::platform
