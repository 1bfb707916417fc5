/*
 * Holds the shared fault switches and turns their plan into an answer. A service feeds switch
 * values through apply or applyOrRefuse, which update a mutex-guarded State. Each request then
 * calls take to copy the current plan, counting down "times". The caller passes that plan with its
 * body to respond, which stalls, substitutes a status, or serves the body whole or cut in half.
 * keepAsInitial snapshots the state so that reset can return to it later.
 */
#include "Faults.h"

#include <memory>

#include "CommandLineArguments.h"
#include "RequestLog.h"
#include "ShutdownSignal.h"

namespace velmo::backend {
namespace {

// Each answer's explanation travels in the kNoteHeader header, so a client or a watcher sees why
// it got what it got.
void note(httplib::Response& response, const std::string& text) {
    response.set_header(kNoteHeader, text);
}

}  // namespace

// An empty value counts as on, so a bare "truncate=" turns the switch on; matching is exact, so
// "TRUE" is none.
std::optional<bool> parseSwitchFlag(const std::string& text) {
    if (text == "1" || text == "true" || text == "yes" || text == "on" || text.empty())
        return true;
    if (text == "0" || text == "false" || text == "no" || text == "off")
        return false;
    return std::nullopt;
}

std::vector<SwitchInfo> FaultSwitches::switches() {
    return {
        {"status", true,
         "status=CODE   answer CODE (e.g. 404, 500, 304) instead of the content; 0 clears"},
        {"stall", true,
         "stall=SECONDS wait before answering (capped at 600; ends when the backend stops)"},
        {"truncate", false,
         "truncate=1    announce the full length, send half the body, drop the connection"},
        {"garbage", false, "garbage=1     serve bytes that are not the real content"},
        {"times", true,
         "times=N       the switches apply to the next N requests only, then clear (0: until "
         "changed)"},
    };
}

std::optional<std::string> FaultSwitches::apply(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (key == "status") {
        // Status 0 is the only way to clear the switch; "99" and "600" are refused, while "304"
        // becomes the plan's status.
        auto code = cli::parseWholeNumber<long>(value);
        if (!code || (*code != 0 && (*code < 100 || *code > 599)))
            return "status wants 0 or 100-599";
        state_.plan.status = *code ? std::optional<int>(static_cast<int>(*code)) : std::nullopt;
        return std::string();
    }
    if (key == "stall") {
        // Negative values are refused, and larger ones are held to kMaxStallSeconds, so 900 is
        // stored as 600.
        auto seconds = cli::parseWholeNumber<double>(value);
        if (!seconds || *seconds < 0)
            return "stall wants a number of seconds";
        state_.plan.stallSeconds = std::min(*seconds, kMaxStallSeconds);
        return std::string();
    }
    if (key == "truncate" || key == "garbage") {
        // A value that is not a flag leaves the switch as it was.
        auto on = parseSwitchFlag(value);
        if (!on)
            return key + " wants 1 or 0";
        (key == "truncate" ? state_.plan.truncate : state_.plan.garbage) = *on;
        return std::string();
    }
    if (key == "times") {
        auto count = cli::parseWholeNumber<long>(value);
        if (!count || *count < 0)
            return "times wants a count of 0 or more";
        // A count of 0 keeps the plan until it is changed; see take for the countdown.
        state_.times = static_cast<int>(*count);
        return std::string();
    }
    // None tells the caller the key is no fault switch, leaving it free to be one of the service's
    // own.
    return std::nullopt;
}

std::optional<std::string> FaultSwitches::applyOrRefuse(const std::string& key,
                                                        const std::string& value,
                                                        const std::string& service) {
    // Maps apply's three outcomes onto the Service convention: an unknown key becomes an error
    // naming the service, the empty string (success) becomes none, and an error text passes
    // through.
    auto result = apply(key, value);
    if (!result)
        return "unknown switch \"" + key + "\" for " + service;
    if (!result->empty())
        return result;
    return std::nullopt;
}

// Called once the startup switches are applied; reset later restores exactly this state, including
// the times count.
void FaultSwitches::keepAsInitial() {
    std::lock_guard lock(mutex_);
    initial_ = state_;
}

void FaultSwitches::reset() {
    std::lock_guard lock(mutex_);
    state_ = initial_;
}

nlohmann::json FaultSwitches::describe() const {
    std::lock_guard lock(mutex_);
    nlohmann::json out = nlohmann::json::object();
    out["status"] = state_.plan.status.value_or(0);
    out["stall"] = state_.plan.stallSeconds;
    out["truncate"] = state_.plan.truncate;
    out["garbage"] = state_.plan.garbage;
    out["times"] = state_.times;
    return out;
}

// The plan is copied before the countdown, so with times=2 the first and second calls both get it
// and the second also resets every switch to its default; with times 0 nothing changes.
FaultPlan FaultSwitches::take() {
    std::lock_guard lock(mutex_);
    FaultPlan plan = state_.plan;
    if (state_.times > 0 && --state_.times == 0)
        state_ = State{};
    return plan;
}

void respond(const FaultPlan& plan, const httplib::Request& request, std::string body,
             const std::string& contentType, httplib::Response& response,
             const ServiceContext& context) {
    std::string notes;
    // The stall comes first, so even a status or truncated answer arrives late.
    if (plan.stallSeconds > 0) {
        // Said at once, so whoever watches knows the request is held.
        context.log.line(request.method + " " + request.path + " stalling for " +
                         std::to_string(plan.stallSeconds) + "s");
        // A false return means the wait was cut short; answering 503 at once keeps a stopping
        // server from waiting on the stall.
        if (!context.shutdown.sleepFor(plan.stallSeconds)) {
            response.status = 503;
            note(response, "stall ended by shutdown");
            return;
        }
        notes = "stalled " + std::to_string(plan.stallSeconds) + "s; ";
    }
    // A status switch replaces the body entirely; the stall note is kept in the header so both
    // show.
    if (plan.status) {
        response.status = *plan.status;
        note(response, notes + "status switch");
        // 1xx, 204 and 304 carry no body.
        if (*plan.status >= 200 && *plan.status != 204 && *plan.status != 304)
            response.set_content(
                "status " + std::to_string(*plan.status) + " from the sample backend\n",
                "text/plain");
        return;
    }
    // The caller already put the garbage body in; here it is only noted.
    if (plan.garbage)
        notes += "garbage; ";
    response.status = 200;
    if (!plan.truncate) {
        note(response, notes + std::to_string(body.size()) + " bytes");
        response.set_content(std::move(body), contentType.c_str());
        // The server library cuts the body to an asked range itself, but
        // keeps the status it is given: a player that seeks (to a video's
        // index at its end) must see that the range was honoured.
        response.set_header("Accept-Ranges", "bytes");
        if (!request.ranges.empty())
            response.status = 206;
        return;
    }
    // Announce the whole length, send the first half, then fail the provider
    // so the server drops the connection mid-body.
    auto shared = std::make_shared<const std::string>(std::move(body));
    // Half, rounded down: a 7-byte body announces 7 bytes and sends 3.
    std::size_t cut = shared->size() / 2;
    note(response, notes + "cut short at " + std::to_string(cut) + " of " +
                       std::to_string(shared->size()) + " bytes");
    // The shared pointer captured by the lambda keeps the body alive after this function returns,
    // for as long as the server calls the provider.
    response.set_content_provider(
        shared->size(), contentType.c_str(),
        [shared, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // The provider may be called in pieces: with a cut of 3, a call at offset 0 for 4
            // bytes writes 3, and the next call, at offset 3, fails.
            if (offset >= cut)
                return false;
            std::size_t count = std::min(length, cut - offset);
            sink.write(shared->data() + offset, count);
            return true;
        });
}

}  // namespace velmo::backend
