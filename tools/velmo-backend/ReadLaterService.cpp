/*
 * Serves either the Instapaper or the Pocket form of a read-later API, chosen by kind_, on two GET
 * paths each. Every request first goes through keep, which records its parameters with secrets
 * masked into a bounded deque; describe reports that deque, and clear or reset empty it.
 * faults_.take then decides whether the request gets a fault answer, a stall or the normal verdict
 * from judge. mutex_ guards arrived_ against handlers and control calls that run at the same time.
 */
#include "ReadLaterService.h"

#include <map>

#include "RequestLog.h"
#include "ShutdownSignal.h"
#include "platform/SecretText.h"

namespace velmo::backend {
namespace {

// Test accounts: name → password.
const std::map<std::string, std::string>& accounts() {
    // This is a function-local static, built once on first use. An account whose stored password
    // is empty matches a request with no password parameter at all, because param yields an empty
    // string then.
    static const std::map<std::string, std::string> kAccounts{
        {"reader@example.com", "p&ss=w+rd?"},
        {"nopass", ""},
    };
    return kAccounts;
}

// A missing parameter reads as empty, so callers cannot tell an absent value from an empty one.
// judge relies on this for the passwordless account and for a missing url.
std::string param(const httplib::Request& request, const char* key) {
    return request.has_param(key) ? request.get_param_value(key) : std::string();
}

}  // namespace

std::string ReadLaterService::name() const {
    return kind_ == Kind::Instapaper ? "instapaper" : "pocket";
}

std::string ReadLaterService::summary() const {
    return kind_ == Kind::Instapaper
               ? "the Instapaper API: GET /instapaper/api/add (201), /instapaper/api/authenticate "
                 "(200); 403 for a wrong account; accounts reader@example.com / p&ss=w+rd? and "
                 "nopass (no password)"
               : "the Pocket API: GET /pocket/v2/add, /pocket/v2/auth (200); 403 for a wrong "
                 "account or apikey (velmo-sample-pocket-key); the Instapaper accounts";
}

// Adds clear to the shared fault switches; applySwitch handles it before passing any other key on
// to faults_.
std::vector<SwitchInfo> ReadLaterService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"clear", false, "clear=1       forget the requests that arrived"});
    return all;
}

void ReadLaterService::mount(httplib::Server& server) {
    const bool instapaper = kind_ == Kind::Instapaper;
    std::string add = instapaper ? "/instapaper/api/add" : "/pocket/v2/add";
    std::string check = instapaper ? "/instapaper/api/authenticate" : "/pocket/v2/auth";
    server.Get(add, [this](const httplib::Request& request, httplib::Response& response) {
        serve(Action::Add, request, response);
    });
    server.Get(check, [this](const httplib::Request& request, httplib::Response& response) {
        serve(Action::Check, request, response);
    });
}

// clear=0 is accepted and does nothing. A value that parseSwitchFlag rejects returns the error
// text, while nullopt means success.
std::optional<std::string> ReadLaterService::applySwitch(const std::string& key,
                                                         const std::string& value) {
    if (key == "clear") {
        auto on = parseSwitchFlag(value);
        if (!on)
            return std::string("clear wants 1 or 0");
        if (*on) {
            std::lock_guard lock(mutex_);
            arrived_.clear();
        }
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

// Calls faults_.reset, then forgets every kept request; the lock is held only for arrived_.
void ReadLaterService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    arrived_.clear();
}

// Copies arrived_ under the lock so the snapshot is consistent; entries come oldest first because
// keep appends at the back.
nlohmann::json ReadLaterService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["arrived"] = nlohmann::json::array();
    for (const auto& each : arrived_)
        out["arrived"].push_back(each);
    return out;
}

// The checks run in a fixed order and the first failure decides. On Pocket, a wrong apikey
// together with a wrong password gives the note "wrong apikey". A check never needs a url.
// Example: an Instapaper add with a known account, url=x and title=T gives 201 with the note saved
// "T"; the same request on Pocket (plus the right apikey) gives 200.
int ReadLaterService::judge(Action action, const httplib::Request& request,
                            std::string& note) const {
    if (kind_ == Kind::Pocket && param(request, "apikey") != kPocketKey) {
        note = "wrong apikey";
        return 403;
    }
    auto account = accounts().find(param(request, "username"));
    if (account == accounts().end() || account->second != param(request, "password")) {
        note = "wrong user name or password";
        return 403;
    }
    if (action == Action::Check) {
        note = "account accepted";
        return 200;
    }
    if (param(request, "url").empty()) {
        note = "no url";
        return 400;
    }
    note = "saved \"" + param(request, "title") + "\"";
    return kind_ == Kind::Instapaper ? 201 : 200;
}

// Records every parameter in request.params order as a [key, value] pair; a secret parameter
// holding 9 bytes shows as *** (9 bytes). Once there are more than kMaxArrived entries, the oldest
// fall off the front.
void ReadLaterService::keep(const httplib::Request& request) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [key, value] : request.params) {
        // What arrived, but never a password or key itself.
        std::string shown = platform::isSecretParameter(key)
                                ? "*** (" + std::to_string(value.size()) + " bytes)"
                                : value;
        items.push_back({key, shown});
    }
    std::lock_guard lock(mutex_);
    arrived_.push_back({{"path", request.path}, {"items", items}});
    while (arrived_.size() > kMaxArrived)
        arrived_.pop_front();
}

// keep runs before the fault plan is taken, so faulted and stalled requests are still recorded. A
// status, truncate or garbage plan is answered by respond without judging. A stall only delays the
// request: the normal judgement follows unless shutdown interrupts the sleep, which gives 503.
void ReadLaterService::serve(Action action, const httplib::Request& request,
                             httplib::Response& response) {
    keep(request);
    FaultPlan plan = faults_.take();
    if (plan.status || plan.truncate || plan.garbage) {
        respond(plan, request, plan.garbage ? "<html>not the service</html>\n" : "", "text/plain",
                response, context_);
        return;
    }
    if (plan.stallSeconds > 0) {
        context_.log.line(request.method + " " + request.path + " stalling for " +
                          std::to_string(plan.stallSeconds) + "s");
        if (!context_.shutdown.sleepFor(plan.stallSeconds)) {
            response.status = 503;
            response.set_header(kNoteHeader, "stall ended by shutdown");
            return;
        }
    }
    std::string note;
    int status = judge(action, request, note);
    response.status = status;
    response.set_header(kNoteHeader, note);
    // The body is just the status number and a newline, for example "403\n" for a wrong account.
    response.set_content(
        status < 300 ? (status == 201 ? "201\n" : "200\n") : std::to_string(status) + "\n",
        "text/plain");
}

}  // namespace velmo::backend
