// The sample backend: one HTTP server on 127.0.0.1 that plays the outside
// parties of the reader, with switches to make each of them misbehave.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "CommandLine.h"
#include "Control.h"
#include "RequestLog.h"
#include "ServiceRegistry.h"
#include "ShutdownSignal.h"

using namespace velmo::backend;

int main(int argc, char** argv) {
    auto parsed = parseOptions(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "velmo-backend: " << *error << " (--help lists the options)\n";
        return 2;
    }
    auto options = std::get<BackendOptions>(parsed);

    RequestLog log;
    ShutdownSignal shutdown;
    ServiceContext context{options.bundleDirectory, log, shutdown};
    std::vector<std::unique_ptr<Service>> services;
    for (const auto& factory : serviceFactories())
        services.push_back(factory(context));

    if (options.help) {
        std::cout << usage(services);
        return 0;
    }
    if (auto error = applyServiceArguments(options.serviceArguments, services)) {
        std::cerr << "velmo-backend: " << *error << " (--help lists the options)\n";
        return 2;
    }

    // Signals are taken by one thread with sigwait, so every other thread
    // (the server's pool included) starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    // stop() waits out the keep-alive time of a connection a client keeps
    // open for reuse: one request per connection.
    server.set_keep_alive_max_count(1);
    server.set_logger([&log](const httplib::Request& request, const httplib::Response& response) {
        log.request(request, response);
    });
    for (const auto& service : services)
        service->mount(server);
    mountControl(server, services);

    int port = options.port;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    if (port <= 0) {
        std::cerr << "velmo-backend: cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    log.line("velmo-backend listening on http://127.0.0.1:" + std::to_string(port) + " (bundle " +
             options.bundleDirectory + ")");

    std::atomic<bool> listenEnded{false};
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        shutdown.trigger();  // first, so stalled requests end and the pool can join
        // A stop that comes before the server has started listening does
        // nothing: ask again until the listening has begun and ended.
        while (!listenEnded) {
            server.stop();
            if (!listenEnded)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    bool listened = server.listen_after_bind();
    listenEnded = true;
    if (!shutdown.triggered())
        kill(getpid(), SIGTERM);  // wakes the waiter
    signalWaiter.join();
    log.line("velmo-backend stopped");
    return listened ? 0 : 1;
}
