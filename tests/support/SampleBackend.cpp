#include "support/SampleBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>

#include "platform/Json.h"

namespace velmo::testing {

SampleBackend::SampleBackend(const std::vector<std::string>& switches) {
    std::vector<std::string> arguments{"--port", "0", "--bundle", VELMO_BUNDLE_DIR};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    process_ =
        std::make_unique<ChildProcess>(std::string(VELMO_BIN_DIR) + "/velmo-backend", arguments);
    auto first = process_->readLine(std::chrono::seconds(30));
    const std::string marker = "listening on http://127.0.0.1:";
    if (first && first->find(marker) != std::string::npos)
        port_ = std::atoi(first->c_str() + first->find(marker) + marker.size());
}

SampleBackend::~SampleBackend() {
    EXPECT_EQ(process_->terminate(), 0);
}

std::string SampleBackend::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

Value SampleBackend::control(const std::string& service, const std::string& query) {
    httplib::Client client("127.0.0.1", port_);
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
