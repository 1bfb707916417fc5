// The synchronous HTTP client against a local server: answers, what a
// request carries, requests that are refused before they leave, and the
// connection failures callers tell apart.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "http/HttpTestSupport.h"

namespace velmo::testing {
namespace {

using platform::HttpError;
using platform::HttpRequest;

// A status, headers, a body and a final address come back whether or not the status is an error.
TEST(HttpClient, AnswerCarriesStatusHeadersBodyAndFinalAddress) {
    LocalServer server([](httplib::Server& s) {
        s.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_header("X-Story", "front page");
            res.set_content("made", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
    });
    // send() blocks until the answer is in; the loop is never run.
    SyncClient http;

    const auto created = http.get(server.url("/created"));
    // On failure the message shows the error's description.
    ASSERT_TRUE(created.ok()) << created.error->description;
    EXPECT_EQ(created.response->status, 201);
    EXPECT_EQ(created.response->body, "made");
    // No redirect here, so the final address is the one requested.
    EXPECT_EQ(created.response->url, server.url("/created"));
    // Header lookup ignores case: "x-STORY" finds the "X-Story" that the server set.
    EXPECT_EQ(created.response->header("x-STORY"), "front page");
    EXPECT_EQ(created.response->header("Content-Type"), "text/plain");
    // A missing header is an empty optional, not an empty string.
    EXPECT_FALSE(created.response->header("X-Absent").has_value());

    // An error status is still an answer, with its body.
    const auto missing = http.get(server.url("/missing"));
    // ok() means an answer arrived, whatever its status.
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.response->status, 404);
    EXPECT_EQ(missing.response->body, "nothing here");
}

TEST(HttpClient, RequestCarriesItsHeadersUserAgentAndCacheDirectives) {
    // The handler runs on a server thread while `header` reads on the test thread.
    std::mutex mutex;
    httplib::Headers seen;
    LocalServer server([&](httplib::Server& s) {
        s.Get("/look", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // Each request replaces the whole map, so the checks below see only the latest
            // request.
            seen = req.headers;
            res.set_content("", "text/plain");
        });
    });
    SyncClient http;
    auto header = [&](const std::string& name) {
        std::lock_guard lock(mutex);
        auto found = seen.find(name);
        return found == seen.end() ? std::string("<none>") : found->second;
    };

    for (const bool ignoreCache : {false, true}) {
        SCOPED_TRACE(ignoreCache ? "ignoring the cache" : "with the cache");
        HttpRequest request;
        request.url = server.url("/look");
        request.userAgent = "VelmoReader/1.0";
        request.ignoreCache = ignoreCache;
        request.headers = {{"X-Section", "sports"}};
        ASSERT_TRUE(http.client.send(request).ok());

        EXPECT_EQ(header("User-Agent"), "VelmoReader/1.0");
        EXPECT_EQ(header("X-Section"), "sports");
        EXPECT_EQ(header("Cache-Control"), ignoreCache ? "no-cache" : "<none>");
        EXPECT_EQ(header("Pragma"), ignoreCache ? "no-cache" : "<none>");
        // Bodies are taken as sent, so none is asked for compressed.
        EXPECT_EQ(header("Accept-Encoding"), "<none>");
    }
}

TEST(HttpClient, SendsTheBodyWithItsMethod) {
    LocalServer server([](httplib::Server& s) {
        // One handler for every method; it answers "METHOD|Content-Type|body".
        s.Post("/echo", echoRequest);
        s.Put("/echo", echoRequest);
        s.Patch("/echo", echoRequest);
        s.Delete("/echo", echoRequest);
    });
    SyncClient http;
    struct Case {
        std::string method;
        std::string contentType;
        std::string body;
    };
    const Case cases[] = {
        {"POST", "application/json", R"({"saved":[1,2]})"},
        {"PUT", "text/plain", "replaced"},
        {"PATCH", "text/plain", "changed"},
        {"DELETE", "text/plain", "gone"},
        // A large body goes out at once, without waiting for "100 Continue".
        {"POST", "application/octet-stream", patternBody(2 * 1024 * 1024)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        HttpRequest request;
        request.method = c.method;
        request.url = server.url("/echo");
        request.headers = {{"Content-Type", c.contentType}};
        request.body = c.body;
        const auto result = http.client.send(request);
        ASSERT_TRUE(result.ok()) << result.error->description;
        EXPECT_EQ(result.response->status, 200);
        // EXPECT_TRUE over ==, so a failure does not print the 2 MiB body twice.
        EXPECT_TRUE(result.response->body == c.method + "|" + c.contentType + "|" + c.body);
    }
}

TEST(HttpClient, RefusesRequestsThatCannotBeSentSafely) {
    // Counted on server threads and read on the test thread.
    std::atomic<int> hits = 0;
    LocalServer server([&](httplib::Server& s) {
        // Matches any GET path, so any request that reaches the server is counted.
        s.Get("/.*", [&](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("", "text/plain");
        });
    });
    SyncClient http;
    struct Case {
        const char* name;
        HttpRequest request;
        int code;
    };
    // GET with no headers unless told otherwise.
    auto make = [&](std::string url, std::string method = "GET",
                    platform::HttpHeaders headers = {}) {
        HttpRequest request;
        request.url = std::move(url);
        request.method = std::move(method);
        request.headers = std::move(headers);
        return request;
    };
    // Malformed addresses, header names and values, and methods give BadURL; schemes other than
    // http and https give UnsupportedURL.
    const Case cases[] = {
        {"empty address", make(""), HttpError::BadURL},
        {"no scheme", make("not an address"), HttpError::BadURL},
        {"space in address", make(server.url("/a b")), HttpError::BadURL},
        {"file scheme", make("file:///etc/passwd"), HttpError::UnsupportedURL},
        {"ftp scheme", make("ftp://127.0.0.1/file"), HttpError::UnsupportedURL},
        {"header value with a line break",
         make(server.url("/x"), "GET", {{"X-Note", "a\r\nX-Injected: 1"}}), HttpError::BadURL},
        {"header name with a colon", make(server.url("/x"), "GET", {{"X-A: b", "c"}}),
         HttpError::BadURL},
        {"method with a space", make(server.url("/x"), "GET /other"), HttpError::BadURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = http.client.send(c.request);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->code, c.code);
        // Each refusal also explains itself.
        EXPECT_FALSE(result.error->description.empty());
    }
    // None of the refused requests reached the server.
    EXPECT_EQ(hits, 0);
}

TEST(HttpClient, TellsRefusedConnectionsFromBeingOffline) {
    std::atomic<int> hits = 0;
    LocalServer server([&](httplib::Server& s) {
        s.Get("/up", [&](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content("up", "text/plain");
        });
    });
    RefusingPort refusing;
    SyncClient http;
    std::vector<std::string> observed;
    // Records the method and address of each request handed to send().
    http.client.setRequestObserver([&](const HttpRequest& request) {
        observed.push_back(request.method + " " + request.url);
    });

    const auto refused = http.get(refusing.url("/anything"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->code, HttpError::CannotConnect);

    // Offline here is a setting of this client.
    http.client.setOffline(true);
    EXPECT_TRUE(http.client.isOffline());
    const auto offline = http.get(server.url("/up"));
    ASSERT_FALSE(offline.ok());
    EXPECT_EQ(offline.error->code, HttpError::NotConnected);
    // The offline request never reached the server.
    EXPECT_EQ(hits, 0);

    http.client.setOffline(false);
    // Clearing the setting lets requests out again; this one reaches the server.
    EXPECT_TRUE(http.get(server.url("/up")).ok());
    EXPECT_EQ(hits, 1);

    // The observer hears of every request, also those that never left.
    EXPECT_EQ(observed,
              (std::vector<std::string>{"GET " + refusing.url("/anything"),
                                        "GET " + server.url("/up"), "GET " + server.url("/up")}));
}

TEST(HttpClient, ObserverRunsOnTheCallingThreadOncePerRequest) {
    LocalServer server([](httplib::Server& s) {
        // "/hop" answers with a redirect to "/end", so one send() makes two exchanges.
        s.Get("/hop",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/end"); });
        s.Get("/end", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("end", "text/plain");
        });
    });
    SyncClient http;
    std::vector<std::pair<std::string, std::thread::id>> observed;
    http.client.setRequestObserver([&](const HttpRequest& request) {
        observed.emplace_back(request.url, std::this_thread::get_id());
    });

    // Sent from another thread, so the observer's thread can be told apart from the test's.
    std::thread caller([&] { EXPECT_TRUE(http.get(server.url("/hop")).ok()); });
    // Taken before join(): after join() the thread object reports no thread id.
    const auto callerId = caller.get_id();
    caller.join();

    ASSERT_EQ(observed.size(), 1u);  // the redirect hop is not a request of its own
    EXPECT_EQ(observed[0].first, server.url("/hop"));
    EXPECT_EQ(observed[0].second, callerId);
}

}  // namespace
}  // namespace velmo::testing
