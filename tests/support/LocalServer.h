#pragma once

// An HTTP server on a free loopback port for the length of a test. Routes are
// set up in the constructor, before it starts listening; the destructor stops
// it and waits for its thread.
//
//   LocalServer server([](httplib::Server& s) {
//       s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//           res.set_content("hi", "text/plain");
//       });
//   });
//   fetch(server.url("/hello"));

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace velmo::testing {

class LocalServer {
  public:
    explicit LocalServer(const std::function<void(httplib::Server&)>& routes);
    // Routes that stall call hold() on the server they are given: a handler
    // runs on the server's threads, so it must not reach the server through
    // a test's member that the test resets.
    explicit LocalServer(const std::function<void(httplib::Server&, LocalServer&)>& routes);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(std::string_view path = "/") const;

    // For handlers that stall on purpose: waits for the duration, but returns
    // early (false) once the server is being stopped, so a test never waits
    // for a stalled handler. True when the whole duration passed.
    bool hold(std::chrono::milliseconds duration);

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

// A loopback port that refuses connections for as long as the object lives:
// it is bound, so nothing else takes it, but never listened on.
class RefusingPort {
  public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }
    std::string url(std::string_view path = "/") const;

  private:
    int socket_ = -1;
    int port_ = -1;
};

}  // namespace velmo::testing
