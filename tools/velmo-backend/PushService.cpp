/*
 * Imitates a push service. Devices register hex tokens by PUT with Basic credentials, a sender
 * POSTs a payload that is queued for one token or all registered ones, and a device long-polls a
 * channel for pushes newer than an id. registrations_, pushes_, credentials_ and nextPushId_ are
 * shared under mutex_, and send notifies pushed_ so that waiting channel requests wake. Switches
 * change the expected key and secret or clear the lists, keepAsInitial saves the credentials that
 * reset restores, and the shared fault switches apply to registration.
 */
#include "PushService.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "RequestLog.h"
#include "ShutdownSignal.h"
#include "platform/Base64.h"

namespace velmo::backend {
namespace {

std::string upper(std::string text) {
    // Tokens are upper-cased before every comparison and before storage, so abc and ABC are one
    // registration.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool isHexToken(const std::string& text) {
    // A token passes only if it is not empty, has at most 512 characters and is all hex; 0a1B
    // passes.
    return !text.empty() && text.size() <= 512 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

void refuse(httplib::Response& response, int status, const std::string& note) {
    response.status = status;
    response.set_header(kNoteHeader, note);
    response.set_content(note + "\n", "text/plain");
}

}  // namespace

std::string PushService::summary() const {
    return std::string("the push service: PUT ") + kTokensPrefix + "<TOKEN>/ (Basic auth), " +
           kRegistrationsPath + ", POST " + kSendPath + "?alert=TEXT, GET " + kChannelPath +
           "?token=HEX&after=N";
}

std::vector<SwitchInfo> PushService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"key", true, "key TEXT      the application key registrations must carry"});
    all.push_back(
        {"secret", true, "secret TEXT   the application secret registrations must carry"});
    all.push_back({"clear", false, "clear         forget registrations and pushes"});
    return all;
}

void PushService::mount(httplib::Server& server) {
    server.Put(R"(/push/api/device_tokens/([^/]*)/)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   registerToken(request, response);
               });
    server.Get(kRegistrationsPath, [this](const httplib::Request&, httplib::Response& response) {
        listRegistrations(response);
    });
    server.Post(kSendPath, [this](const httplib::Request& request, httplib::Response& response) {
        send(request, response);
    });
    server.Get(kChannelPath, [this](const httplib::Request& request, httplib::Response& response) {
        channel(request, response);
    });
}

std::optional<std::string> PushService::applySwitch(const std::string& key,
                                                    const std::string& value) {
    // One lock covers every key; key and secret accept any text, empty included.
    std::lock_guard lock(mutex_);
    if (key == "key") {
        credentials_.key = value;
        return std::nullopt;
    }
    if (key == "secret") {
        credentials_.secret = value;
        return std::nullopt;
    }
    if (key == "clear") {
        // clear keeps the credentials and nextPushId_, so push ids keep rising after a clear, as
        // they also do after reset.
        registrations_.clear();
        pushes_.clear();
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

void PushService::keepAsInitial() {
    faults_.keepAsInitial();
    std::lock_guard lock(mutex_);
    // Copied under the lock, so reset later restores exactly these.
    initialCredentials_ = credentials_;
}

void PushService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    credentials_ = initialCredentials_;
    registrations_.clear();
    pushes_.clear();
}

nlohmann::json PushService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    // The credentials are the service's secret too: only whether they are
    // the shipped ones is shown.
    out["shippedCredentials"] =
        credentials_.key == kDefaultKey && credentials_.secret == kDefaultSecret;
    out["registrations"] = registrations_.size();
    out["pushes"] = pushes_.size();
    return out;
}

bool PushService::authorised(const httplib::Request& request) const {
    std::string header = request.get_header_value("Authorization");
    const std::string scheme = "Basic ";
    // rfind from position 0 tests only for a prefix: the header must start with the exact scheme
    // text, capital B included.
    if (header.rfind(scheme, 0) != 0)
        return false;
    std::lock_guard lock(mutex_);
    // The incoming text is compared with the encoding of key:secret rather than decoded, so it
    // must match byte for byte. Key a and secret b expect "Basic YTpi".
    return header.substr(scheme.size()) ==
           base64::encode(credentials_.key + ":" + credentials_.secret);
}

void PushService::registerToken(const httplib::Request& request, httplib::Response& response) {
    // The token check comes first, so a bad token gets 404 even without credentials; next comes
    // 401, then 400 for a body that is not JSON.
    std::string token = upper(request.matches[1]);
    if (!isHexToken(token)) {
        refuse(response, 404, "not a device token");
        return;
    }
    if (!authorised(request)) {
        response.set_header("WWW-Authenticate", "Basic realm=\"push\"");
        refuse(response, 401, "wrong or missing application credentials");
        return;
    }
    if (!nlohmann::json::accept(request.body)) {
        refuse(response, 400, "the body is no JSON");
        return;
    }
    FaultPlan plan = faults_.take();
    // Status, stall and truncate faults answer without storing the registration; a plan with only
    // garbage set falls through to a normal registration.
    if (plan.status || plan.stallSeconds > 0 || plan.truncate) {
        respond(plan, request, "{}", "application/json", response, context_);
        return;
    }
    bool fresh = false;
    {
        std::lock_guard lock(mutex_);
        // operator[] adds an entry for an unseen token. A count of zero marks the first
        // registration, answered 201; later ones are answered 200.
        Registration& entry = registrations_[token];
        fresh = entry.count == 0;
        entry.token = token;
        entry.body = request.body;
        entry.contentType = request.get_header_value("Content-Type");
        ++entry.count;
    }
    response.status = fresh ? 201 : 200;
    response.set_header(kNoteHeader, (fresh ? "registered " : "registered again ") + token);
    response.set_content("{}", "application/json");
}

void PushService::listRegistrations(httplib::Response& response) const {
    nlohmann::json list = nlohmann::json::array();
    {
        std::lock_guard lock(mutex_);
        // Entries are listed in registrations_'s own order. Bodies are kept as sent, so dump
        // replaces bytes that are not UTF-8.
        for (const auto& [token, entry] : registrations_) {
            list.push_back({{"token", token},
                            {"body", entry.body},
                            {"contentType", entry.contentType},
                            {"count", entry.count}});
        }
    }
    response.set_content(nlohmann::json{{"registrations", list}}.dump(
                             -1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

void PushService::send(const httplib::Request& request, httplib::Response& response) {
    nlohmann::json payload;
    // alert takes precedence over a body. A body must parse to a JSON object, so an array or a
    // bare string is refused.
    if (request.has_param("alert")) {
        payload = {{"aps", {{"alert", request.get_param_value("alert")}}}};
    } else if (!request.body.empty() && nlohmann::json::accept(request.body) &&
               nlohmann::json::parse(request.body).is_object()) {
        payload = nlohmann::json::parse(request.body);
    } else {
        refuse(response, 400, "wants alert=TEXT or a JSON object as the body");
        return;
    }
    std::vector<std::string> tokens;
    nlohmann::json ids = nlohmann::json::array();
    {
        std::lock_guard lock(mutex_);
        // A token given as a parameter is queued even if it was never registered. Without one,
        // every registered token gets its own push with the same payload.
        if (request.has_param("token")) {
            tokens.push_back(upper(request.get_param_value("token")));
        } else {
            for (const auto& [token, entry] : registrations_)
                tokens.push_back(token);
        }
        for (const std::string& token : tokens) {
            // Ids are unique across tokens: three tokens starting at id 5 get 5, 6 and 7, and the
            // next send starts at 8.
            pushes_.push_back({nextPushId_, token, payload});
            ids.push_back(nextPushId_++);
        }
    }
    // The notify happens even when nothing was queued; each waiter rescans for its own token and
    // goes back to waiting.
    pushed_.notify_all();
    // 409 is sent after the lock is released, and only when there was no token at all.
    if (tokens.empty()) {
        refuse(response, 409, "no device token is registered");
        return;
    }
    response.set_header(kNoteHeader, "queued for " + std::to_string(tokens.size()) + " token(s)");
    response.set_content(nlohmann::json{{"ids", ids}}.dump(), "application/json");
}

void PushService::channel(const httplib::Request& request, httplib::Response& response) {
    std::string token = upper(request.get_param_value("token"));
    if (!isHexToken(token)) {
        refuse(response, 400, "wants token=HEX");
        return;
    }
    // after defaults to 0, and only ids strictly greater than it are returned.
    long long after = 0;
    double wait = kDefaultWait;
    try {
        if (request.has_param("after"))
            after = std::stoll(request.get_param_value("after"));
        if (request.has_param("wait"))
            wait = std::clamp(std::stod(request.get_param_value("wait")), 0.0, kMaxWait);
    } catch (const std::exception&) {
        refuse(response, 400, "after and wait must be numbers");
        return;
    }
    // newer reads pushes_, so it is only called while the lock is held.
    auto newer = [&] {
        nlohmann::json found = nlohmann::json::array();
        for (const Push& push : pushes_) {
            if (push.token == token && push.id > after)
                found.push_back({{"id", push.id}, {"payload", push.payload}});
        }
        return found;
    };
    // The deadline is fixed once. Each wakeup, notified or timed out, rescans pushes_ until
    // something is found, the deadline passes or shutdown is signalled.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    std::unique_lock lock(mutex_);
    nlohmann::json found = newer();
    // Short waits, so a stop of the server ends the wait soon.
    while (found.empty() && std::chrono::steady_clock::now() < deadline &&
           !context_.shutdown.triggered()) {
        // wait_for releases mutex_ while asleep, which lets send queue pushes.
        pushed_.wait_for(lock, std::chrono::milliseconds(250));
        found = newer();
    }
    // Unlocked before the response is serialised and set.
    lock.unlock();
    response.set_header(kNoteHeader, std::to_string(found.size()) + " push(es)");
    response.set_content(nlohmann::json{{"pushes", found}}.dump(), "application/json");
}

}  // namespace velmo::backend
