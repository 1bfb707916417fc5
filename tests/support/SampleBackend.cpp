/*
 * Starts velmo-backend as a child process on port 0 with the built bundle, learns its port from
 * the first line it prints, and drives it over HTTP through its /_control endpoints. Lines read
 * while waiting are kept in log_. Stopping terminates the process, drains the rest of its output
 * into the same log and checks its exit status.
 */
#include "support/SampleBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>

#include "platform/Json.h"

namespace velmo::testing {

SampleBackend::SampleBackend(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--port", "0", "--bundle", VELMO_BUNDLE_DIR};
    all.insert(all.end(), arguments.begin(), arguments.end());
    process_ = std::make_unique<ChildProcess>(std::string(VELMO_BIN_DIR) + "/velmo-backend", all);
    auto first = process_->readLine(std::chrono::seconds(30));
    const std::string marker = "listening on http://127.0.0.1:";
    if (!first)
        return;
    auto at = first->find(marker);
    if (at == std::string::npos)
        return;
    port_ = std::atoi(first->c_str() + at + marker.size());
}

SampleBackend::~SampleBackend() {
    if (!stopped_)
        stopAndReadLog();
}

std::string SampleBackend::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

bool SampleBackend::waitForLine(std::string_view fragment, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The time left shrinks on each pass, so the timeout covers all the lines read together
        // rather than each one.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto line = process_->readLine(left);
        if (!line)
            return false;
        log_.push_back(*line);
        if (line->find(fragment) != std::string::npos)
            return true;
    }
}

std::vector<std::string> SampleBackend::stopAndReadLog() {
    if (!stopped_) {
        stopped_ = true;
        int status = process_->terminate();
        process_->readToEnd(log_, std::chrono::seconds(10));
        // Only a backend that named a port is held to exit status 0.
        if (port_ > 0) {
            EXPECT_EQ(status, 0) << "velmo-backend did not end cleanly";
        }
    }
    return log_;
}

Value SampleBackend::control(const std::string& service, const std::string& query) {
    httplib::Client client("127.0.0.1", port_);
    // A failed connection, any status other than 200, or a body that is not JSON all answer a null
    // Value.
    auto answer = client.Post("/_control/" + service + "?" + query, "", "text/plain");
    if (!answer || answer->status != 200)
        return {};
    return json::parse(answer->body).value_or(Value());
}

Value SampleBackend::describe(const std::string& service) {
    httplib::Client client("127.0.0.1", port_);
    auto answer = client.Get("/_control/" + service);
    if (!answer || answer->status != 200)
        return {};
    return json::parse(answer->body).value_or(Value());
}

}  // namespace velmo::testing
