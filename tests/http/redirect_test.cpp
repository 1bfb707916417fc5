// Redirects: followed hop by hop, offered to the caller's hook, limited in
// number and to http and https, with the method and credentials each hop keeps.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "http/HttpTestSupport.h"

namespace velmo::testing {
namespace {

using platform::HttpError;
using platform::HttpRequest;

// Marks every redirect with an "X-Hop" header and the body "moved", so a test can tell a redirect
// answer from the final one.
void redirect(httplib::Response& res, int status, const std::string& location) {
    res.status = status;
    res.set_header("Location", location);
    res.set_header("X-Hop", "redirect");
    res.set_content("moved", "text/plain");
}

// A server with chains of redirects. The client under test is synchronous.
class Redirects : public ::testing::Test {
  protected:
    Redirects()
        : server_([this](httplib::Server& s) {
              s.Get("/relative", [](const httplib::Request&, httplib::Response& res) {
                  // No leading slash: resolved against "/relative", it becomes
                  // "/absolute?from=relative".
                  redirect(res, 302, "absolute?from=relative");
              });
              s.Get("/absolute", [this](const httplib::Request&, httplib::Response& res) {
                  redirect(res, 301, server_.url("/final"));
              });
              s.Get("/final", [](const httplib::Request&, httplib::Response& res) {
                  res.set_content("arrived", "text/plain");
              });
              // Redirects to itself for ever; `loopHits_` counts how many times it was fetched.
              s.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
                  ++loopHits_;
                  redirect(res, 302, "/loop");
              });
              // Redirects to whatever follows "/to/", so a test can pick any scheme as the target.
              s.Get(R"(/to/(.+))", [](const httplib::Request& req, httplib::Response& res) {
                  redirect(res, 302, req.matches[1].str());
              });
              // POST "/status/N" redirects with status N to "/echo", whose answer shows the
              // method, Content-Type and body of the request that followed.
              s.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                  redirect(res, std::stoi(req.matches[1].str()), "/echo");
              });
              s.Get("/echo", echoRequest);
              s.Post("/echo", echoRequest);
          }) {}

    HttpRequest request(const std::string& path) {
        HttpRequest r;
        r.url = server_.url(path);
        return r;
    }

    // Declared before `server_`, so it exists before any handler runs and outlives the server.
    std::atomic<int> loopHits_ = 0;
    LocalServer server_;
    SyncClient http_;
};

TEST_F(Redirects, FollowsRelativeAndAbsoluteHopsToTheFinalAnswer) {
    std::vector<std::string> offered;
    auto r = request("/relative");
    // Offered each Location before it is followed; returning true follows it.
    r.shouldFollowRedirect = [&](const std::string& location) {
        offered.push_back(location);
        return true;
    };
    const auto result = http_.client.send(r);

    ASSERT_TRUE(result.ok()) << result.error->description;
    EXPECT_EQ(result.response->status, 200);
    EXPECT_EQ(result.response->body, "arrived");
    EXPECT_EQ(result.response->url, server_.url("/final"));
    // Only the final answer's headers are kept.
    EXPECT_FALSE(result.response->header("X-Hop").has_value());
    EXPECT_FALSE(result.response->header("Location").has_value());
    // The hook sees absolute addresses, a relative Location resolved.
    EXPECT_EQ(offered, (std::vector<std::string>{server_.url("/absolute?from=relative"),
                                                 server_.url("/final")}));
}

TEST_F(Redirects, HookThatDeclinesMakesTheRedirectTheAnswer) {
    struct Case {
        const char* path;
        std::string stopAt;  // the address the hook declines
        int status;
        std::string location;
    };
    // Declining the first hop gives back the 302 with its Location as sent (relative). Declining
    // the second gives back the 301.
    const Case cases[] = {
        {"/relative", server_.url("/absolute?from=relative"), 302, "absolute?from=relative"},
        {"/relative", server_.url("/final"), 301, server_.url("/final")},
        // A scheme of the application's own is handed to the hook before any check.
        {"/to/zzvideo://clip/7", "zzvideo://clip/7", 302, "zzvideo://clip/7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stopAt);
        auto r = request(c.path);
        // Declines only the address under test and follows every other.
        r.shouldFollowRedirect = [&](const std::string& location) { return location != c.stopAt; };
        const auto result = http_.client.send(r);
        // A declined redirect is an answer, not an error.
        ASSERT_TRUE(result.ok()) << result.error->description;
        EXPECT_EQ(result.response->status, c.status);
        EXPECT_EQ(result.response->header("Location"), c.location);
        EXPECT_EQ(result.response->header("X-Hop"), "redirect");
        EXPECT_EQ(result.response->body, "moved");
    }
}

// Without a hook, a hop to any scheme other than http or https fails with UnsupportedURL instead
// of being returned as the answer.
TEST_F(Redirects, NeverFollowsToOtherSchemes) {
    for (const char* target :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "zzbrowser://x", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(target);
        const auto result = http_.client.send(request(std::string("/to/") + target));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->code, HttpError::UnsupportedURL);
    }
}

TEST_F(Redirects, StopsAfterTheAllowedNumberOfHops) {
    auto r = request("/loop");
    // With three hops allowed, "/loop" is fetched four times, and the fourth redirect is the one
    // refused.
    r.maxRedirects = 3;
    const auto result = http_.client.send(r);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->code, HttpError::TooManyRedirects);
    EXPECT_EQ(loopHits_, 4);  // the request and three followed hops

    loopHits_ = 0;
    // With no hops allowed, the first redirect already fails, after one fetch.
    r.maxRedirects = 0;
    EXPECT_EQ(http_.client.send(r).error->code, HttpError::TooManyRedirects);
    EXPECT_EQ(loopHits_, 1);
}

TEST_F(Redirects, PostContinuesAsGetExceptAfterTemporaryAndPermanentRedirects) {
    struct Case {
        int status;
        std::string answer;
    };
    // After 301, 302 or 303 the next request is a GET with no body or Content-Type ("GET||").
    // After 307 or 308 the POST goes again as it was.
    const Case cases[] = {
        {301, "GET||"},
        {302, "GET||"},
        {303, "GET||"},
        {307, "POST|application/json|{\"a\":1}"},
        {308, "POST|application/json|{\"a\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto r = request("/status/" + std::to_string(c.status));
        r.method = "POST";
        r.headers = {{"Content-Type", "application/json"}};
        r.body = R"({"a":1})";
        const auto result = http_.client.send(r);
        ASSERT_TRUE(result.ok()) << result.error->description;
        EXPECT_EQ(result.response->body, c.answer);
        EXPECT_EQ(result.response->url, server_.url("/echo"));
    }
}

TEST(RedirectCredentials, StayWithTheServerTheyWereMeantFor) {
    std::mutex mutex;
    std::vector<std::string> seen;
    // Shared by both servers, which call it on their own threads; hence the lock. Each entry is
    // "Authorization/Cookie/X-Section".
    auto record = [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        seen.push_back(req.get_header_value("Authorization") + "/" +
                       req.get_header_value("Cookie") + "/" + req.get_header_value("X-Section"));
        res.set_content("", "text/plain");
    };
    // Declared before `origin`, whose "/away" handler uses it, so it outlives that server.
    LocalServer other([&](httplib::Server& s) { s.Get("/land", record); });
    LocalServer origin([&](httplib::Server& s) {
        s.Get("/land", record);
        s.Get("/here",
              [](const httplib::Request&, httplib::Response& res) { redirect(res, 302, "/land"); });
        s.Get("/away", [&](const httplib::Request&, httplib::Response& res) {
            redirect(res, 302, other.url("/land"));
        });
    });
    SyncClient http;
    for (const char* path : {"/here", "/away"}) {
        HttpRequest r;
        r.url = origin.url(path);
        r.headers = {{"Authorization", "Bearer t0ken"}, {"Cookie", "s=1"}, {"X-Section", "news"}};
        ASSERT_TRUE(http.client.send(r).ok());
    }
    // The same-server hop keeps all three headers. The hop to the other server keeps only
    // X-Section and drops Authorization and Cookie.
    EXPECT_EQ(seen, (std::vector<std::string>{"Bearer t0ken/s=1/news", "//news"}));
}

}  // namespace
}  // namespace velmo::testing
