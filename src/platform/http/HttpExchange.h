#pragma once

// One HTTP exchange on libcurl: a request, the redirects it goes through and
// the final answer, run to the end on the calling thread. The client builds
// its synchronous and asynchronous forms on this.

#include <cstdint>
#include <functional>

#include "platform/Http.h"

namespace velmo::platform::http {

struct ExchangeHooks {
    // The status and headers of the final answer, before its body.
    std::function<void(const HttpResponse& head)> onHead;
    // After each chunk of the final answer's body.
    std::function<void(std::uint64_t received, std::int64_t expected)> onProgress;
    // Polled while the transfer runs; true stops it with Cancelled.
    std::function<bool()> isCancelled;
};

// Initialises libcurl for the process, once; safe to call from any thread.
void ensureCurlInitialised();

// The failure with the given code and its standard description.
HttpError makeError(int code);

HttpResult runExchange(const HttpRequest& request, const ExchangeHooks& hooks);

}  // namespace velmo::platform::http
