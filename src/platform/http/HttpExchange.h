#pragma once

// One HTTP exchange on libcurl: a request, the redirects it goes through and
// the final answer. The exchange is driven hop by hop by whoever runs its
// easy handle: runExchange() on the calling thread for the synchronous form,
// the client's transfer thread for the asynchronous one.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Http.h"

namespace velmo::platform::http {

// A transfer that receives nothing (less than a byte a second) for this long
// fails with TimedOut, however much of its whole-exchange time is left: a
// stalled server must not hold a download for its generous time-out.
// Requests with a shorter time-out are bounded by that instead.
inline constexpr double kStallSeconds = 30;

struct ExchangeHooks {
    // The status and headers of the final answer, before its body.
    std::function<void(const HttpResponse& head)> onHead;
    // After each chunk of the final answer's body.
    std::function<void(std::uint64_t received, std::int64_t expected)> onProgress;
    // Polled while the transfer runs; true stops it with Cancelled.
    std::function<bool()> isCancelled;
};

class Exchange {
  public:
    using Clock = std::chrono::steady_clock;

    // The request and hooks are kept by reference: both outlive the exchange.
    Exchange(const HttpRequest& request, const ExchangeHooks& hooks);
    ~Exchange();  // a body file of an exchange that did not succeed is removed
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Readies the first hop on handle(); the result instead when the request
    // fails before anything is sent.
    std::optional<HttpResult> begin();
    // The easy handle of the hop under way, to add to a multi handle.
    CURL* handle() const;
    // The hop ended with `code` and its handle was taken off its multi
    // handle: the exchange's result, or none when the next hop (a redirect)
    // is ready on handle().
    std::optional<HttpResult> hopDone(CURLcode code);
    // Ends the exchange from outside (cancelled, out of time) once its handle
    // is off its multi handle.
    HttpResult abandon(int code);
    // When the whole exchange must be over; none without a time-out.
    std::optional<Clock::time_point> deadline() const;

  private:
    class Hops;
    std::unique_ptr<Hops> hops_;
};

// Initialises libcurl for the process, once; safe to call from any thread.
void ensureCurlInitialised();

// The failure with the given code and its standard description.
HttpError makeError(int code);

// Runs the exchange to its end on the calling thread.
HttpResult runExchange(const HttpRequest& request, const ExchangeHooks& hooks);

}  // namespace velmo::platform::http
