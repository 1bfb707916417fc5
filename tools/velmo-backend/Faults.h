#pragma once

// The ways a service can misbehave on purpose: answer another status, stall
// before answering, cut the body short, or serve something that is not what
// was asked for. Shared by every service so the switches mean the same thing
// everywhere.

#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Service.h"

namespace velmo::backend {

// Stalls are capped so that a forgotten switch never holds a thread for long.
inline constexpr double kMaxStallSeconds = 600;

// What one request gets.
struct FaultPlan {
    std::optional<int> status;  // answer this status instead of the content
    double stallSeconds = 0;    // wait this long before answering
    bool truncate = false;      // announce the full length, send half, drop the connection
    bool garbage = false;       // serve bytes that are not the real content
};

// Reads an on/off switch value: 1/true/yes/on or empty for on, 0/false/no/off
// for off; anything else is none.
std::optional<bool> parseSwitchFlag(const std::string& text);

class FaultSwitches {
  public:
    // The switches every service takes (status, stall, truncate, garbage, times).
    static std::vector<SwitchInfo> switches();

    // Answers none when the key is not a fault switch (the service may know
    // it), else an error text or the empty string for success.
    std::optional<std::string> apply(const std::string& key, const std::string& value);
    // For a service that has handled its own switches: applies a fault switch
    // and answers none on success, else the error text, naming the service
    // when the key is no switch at all.
    std::optional<std::string> applyOrRefuse(const std::string& key, const std::string& value,
                                             const std::string& service);
    void keepAsInitial();
    void reset();
    nlohmann::json describe() const;

    // The plan for the next request; counts down "times" and clears the
    // switches when it reaches zero.
    FaultPlan take();

  private:
    struct State {
        FaultPlan plan;
        int times = 0;  // 0: until changed
    };
    mutable std::mutex mutex_;
    State state_, initial_;
};

// Answers the content under the plan: stalls first (a stop of the server ends
// the stall with 503), then a status, or the body, cut short when asked.
// Garbage is the caller's business: it passes the garbage body in.
void respond(const FaultPlan& plan, const httplib::Request& request, std::string body,
             const std::string& contentType, httplib::Response& response,
             const ServiceContext& context);

}  // namespace velmo::backend
