/*
 * Runs a cpp-httplib server on a loopback port, on its own thread, for the length of a test, and
 * also reserves loopback ports that refuse connections. The constructor registers the routes,
 * binds, starts the listen thread and waits until it runs. The destructor sets stopped_ under the
 * mutex and wakes every hold() before stopping the server, so stalled handlers return and the join
 * can finish. RefusingPort binds a socket but never listens, so the port stays taken but closed.
 */
#include "support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace velmo::testing {
namespace {

std::string loopbackUrl(int port, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

}  // namespace

// Adapts routes that ignore the server object to the two-argument form. The lambda captures routes
// by reference, which works because the delegated constructor calls it before returning.
LocalServer::LocalServer(const std::function<void(httplib::Server&)>& routes)
    : LocalServer([&routes](httplib::Server& server, LocalServer&) { routes(server); }) {}

LocalServer::LocalServer(const std::function<void(httplib::Server&, LocalServer&)>& routes) {
    // stop() waits out the keep-alive time of a connection a client keeps
    // open for reuse: one request per connection, unless the routes say otherwise.
    server_.set_keep_alive_max_count(1);
    routes(server_, *this);
    // bind_to_any_port answers the port it chose; a value that is not above zero means nothing was
    // bound.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("LocalServer: no free loopback port");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The socket already accepts connections; waiting here only makes sure
    // stop() in the destructor finds the loop running.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LocalServer::~LocalServer() {
    {
        std::lock_guard lock(mutex_);
        // stopped_ is set before server_.stop(), so a handler blocked in hold() wakes, returns,
        // and lets the server thread finish before the join.
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::string LocalServer::url(std::string_view path) const {
    return loopbackUrl(port_, path);
}

bool LocalServer::hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate answers true once stopped_ turns true, so hold is true only when
    // the whole duration passed. A zero duration answers true unless the server is already
    // stopping.
    return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socket_ >= 0) {
            ::close(socket_);
        }
        throw std::runtime_error("RefusingPort: cannot bind a loopback port");
    }
    // sin_port is in network byte order.
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

std::string RefusingPort::url(std::string_view path) const {
    return loopbackUrl(port_, path);
}

}  // namespace velmo::testing
