#pragma once

// Shared pieces of the HTTP client tests: a client on a headless loop and
// server handlers that tell the test what arrived.

#include <httplib.h>

#include <string>

#include "platform/Http.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "support/LocalServer.h"

namespace velmo::testing {

// Answers "METHOD|Content-Type|body" of the request it got.
inline void echoRequest(const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                    "text/plain");
}

// A body of the given size whose bytes are not all alike.
inline std::string patternBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        body[i] = static_cast<char>('a' + i % 26);
    }
    return body;
}

// Sends `first` as one chunk, then nothing until the server stops.
inline void sendThenStall(LocalServer& server, httplib::Response& res, std::string first) {
    res.set_chunked_content_provider(
        "text/plain", [&server, first = std::move(first)](size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                return sink.write(first.data(), first.size());
            }
            server.hold(std::chrono::seconds(3));
            sink.done();
            return true;
        });
}

// A client for synchronous requests; its loop is never run.
struct SyncClient {
    platform::HeadlessRunLoop loop;
    platform::HttpClient client{loop};

    platform::HttpResult get(const std::string& url) {
        platform::HttpRequest request;
        request.url = url;
        return client.send(request);
    }
};

}  // namespace velmo::testing
