/*
 * Plays the Twitter API 1.1 for the reader's calls, with every route wrapped by guarded, which
 * runs in order: record the request, apply any fault plan, check the OAuth signature against the
 * sample account's constants, refuse everything while ratelimit is on, and only then run the
 * endpoint. All switch state and the recorded requests, follows and tweets live behind one mutex,
 * so each thread serving a request sees the same follows and tweets. Endpoints answer
 * Twitter-shaped bodies through answer and errorsBody, and describe exposes what has accumulated
 * so a test can check it.
 */
#include "TwitterService.h"

#include <algorithm>
#include <map>

#include "RequestLog.h"
#include "platform/PercentEncoding.h"
#include "platform/TwitterRequest.h"

namespace velmo::backend {
namespace {

// Builds {"errors":[{"message":..,"code":..},...]} in the given order, so the rate-limit answer
// lists code 88 before 130.
nlohmann::json errorsBody(std::initializer_list<std::pair<const char*, int>> errors) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [message, code] : errors)
        list.push_back({{"message", message}, {"code", code}});
    return {{"errors", list}};
}

void answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

// A missing parameter reads as the empty string, which the handlers then treat as missing.
std::string param(const httplib::Request& request, const char* key) {
    return request.has_param(key) ? request.get_param_value(key) : std::string();
}

// Rejects the empty string, so a missing id fails too; "12a" or "-5" also fail.
bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The name="value" pairs of an "OAuth ..." header, decoded.
std::map<std::string, std::string> oauthFields(const std::string& header) {
    // Prefix check: a header without the "OAuth " scheme yields no fields, which checkSignature
    // turns into "no Authorization".
    std::map<std::string, std::string> fields;
    if (header.rfind("OAuth ", 0) != 0)
        return fields;
    std::size_t at = 6;
    // Trace for `OAuth oauth_consumer_key="a", oauth_token="b"`: at starts at 6, the first name
    // runs up to =", the value ends at the next quote; at then lands on ", oauth_token", whose
    // leading comma and space are stripped, giving the name oauth_token. A later duplicate name
    // overwrites the earlier one.
    while (at < header.size()) {
        std::size_t equals = header.find("=\"", at);
        if (equals == std::string::npos)
            break;
        std::size_t close = header.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        std::string name = header.substr(at, equals - at);
        // If the name is all commas and spaces, find_first_not_of gives npos and the whole name is
        // erased, leaving an empty key.
        name.erase(0, name.find_first_not_of(" ,"));
        fields[platform::percentDecode(name)] =
            platform::percentDecode(header.substr(equals + 2, close - equals - 2));
        at = close + 1;
    }
    return fields;
}

}  // namespace

std::string TwitterService::summary() const {
    return "the Twitter API 1.1 under /twitter (friendships create/destroy/show, favorites "
           "create, statuses retweet/show/update), signed for the sample account velmoreader";
}

std::vector<SwitchInfo> TwitterService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"ratelimit", true, "ratelimit=1   answer every call 429 with two errors"});
    all.push_back({"clear", false, "clear=1       forget requests, follows and tweets"});
    return all;
}

std::optional<std::string> TwitterService::applySwitch(const std::string& key,
                                                       const std::string& value) {
    // clear=0 is accepted and does nothing; clear=1 empties the records but leaves ratelimit as it
    // is.
    if (key == "ratelimit" || key == "clear") {
        auto on = parseSwitchFlag(value);
        if (!on)
            return key + " wants 1 or 0";
        std::lock_guard lock(mutex_);
        if (key == "ratelimit") {
            rateLimited_ = *on;
        } else if (*on) {
            arrived_.clear();
            following_.clear();
            tweets_.clear();
        }
        return std::nullopt;
    }
    // Any other key goes to the shared fault switches, which return the refusal text for a key
    // they do not know.
    return faults_.applyOrRefuse(key, value, name());
}

// Only ratelimit is remembered for reset; clear is an action, not a setting.
void TwitterService::keepAsInitial() {
    faults_.keepAsInitial();
    std::lock_guard lock(mutex_);
    initialRateLimited_ = rateLimited_;
}

// Unlike the clear switch, reset also empties the recorded requests, follows and tweets.
void TwitterService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    rateLimited_ = initialRateLimited_;
    arrived_.clear();
    following_.clear();
    tweets_.clear();
}

nlohmann::json TwitterService::describe() const {
    // The fault part is read before taking mutex_, so faults_ is never touched while this lock is
    // held.
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["ratelimit"] = rateLimited_;
    out["arrived"] = nlohmann::json(arrived_);
    out["following"] = nlohmann::json(following_);
    out["tweets"] = nlohmann::json(tweets_);
    return out;
}

// Every parameter value is recorded but no header is, so the Authorization header never shows in
// describe. With repeated keys the last one written wins in the JSON object.
void TwitterService::keep(const httplib::Request& request) {
    nlohmann::json items = nlohmann::json::object();
    for (const auto& [key, value] : request.params)
        items[key] = value;
    std::lock_guard lock(mutex_);
    arrived_.push_back({{"method", request.method}, {"path", request.path}, {"params", items}});
    // Keeps the newest kMaxArrived (200) requests, dropping the oldest first.
    while (arrived_.size() > kMaxArrived)
        arrived_.pop_front();
}

std::optional<std::pair<int, std::string>> TwitterService::checkSignature(
    const httplib::Request& request) const {
    auto fields = oauthFields(request.get_header_value("Authorization"));
    // The oauth_ fields are percent-decoded by oauthFields and re-encoded below, so the base
    // string uses one encoding however the client escaped them.
    if (fields.empty() || !fields.count("oauth_signature"))
        return std::pair{401, std::string("no Authorization")};
    // A missing key reads as an empty string through the local map's operator[], which never
    // matches the constants.
    if (fields["oauth_consumer_key"] != kConsumerKey || fields["oauth_token"] != kToken)
        return std::pair{401, std::string("unknown consumer or token")};
    // The signature over what arrived, as the client should have made it.
    std::vector<std::pair<std::string, std::string>> all;
    // Request parameters and every oauth_ field except the signature itself go into one list. Both
    // key and value are encoded before sorting, so the order is that of the encoded text, and
    // repeated keys are ordered by value.
    for (const auto& [key, value] : request.params)
        all.emplace_back(platform::percentEncodeQueryValue(key),
                         platform::percentEncodeQueryValue(value));
    for (const auto& [key, value] : fields) {
        if (key != "oauth_signature")
            all.emplace_back(platform::percentEncodeQueryValue(key),
                             platform::percentEncodeQueryValue(value));
    }
    std::sort(all.begin(), all.end());
    std::string joined;
    for (const auto& [key, value] : all)
        joined += (joined.empty() ? "" : "&") + key + "=" + value;
    // The URL is rebuilt from the Host header and path with the http scheme; the query string is
    // left out because its parameters are already in the list.
    const std::string url = "http://" + request.get_header_value("Host") + request.path;
    const std::string base = request.method + "&" + platform::percentEncodeQueryValue(url) + "&" +
                             platform::percentEncodeQueryValue(joined);
    // The signature from the header is compared as decoded text with the one computed here.
    if (platform::twitterSignature(base, kConsumerSecret, kTokenSecret) !=
        fields["oauth_signature"])
        return std::pair{401, std::string("bad signature")};
    return std::nullopt;
}

TwitterService::Handler TwitterService::guarded(Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
        // The request is recorded before any check, so faulted, unsigned and rate-limited calls
        // all show in "arrived".
        keep(request);
        FaultPlan plan = faults_.take();
        // A fault plan wins over every check: a plan with status, truncate, garbage or a stall is
        // answered by respond, with a non-JSON body only for garbage.
        if (plan.status || plan.truncate || plan.garbage || plan.stallSeconds > 0) {
            respond(plan, request, plan.garbage ? "<html>not the service</html>\n" : "",
                    "text/plain", response, context_);
            return;
        }
        if (auto refused = checkSignature(request)) {
            response.set_header(kNoteHeader, refused->second);
            // A signature that does not match gets code 32; a missing header or an unknown
            // consumer or token gets 215, both with status 401.
            answer(response, refused->first,
                   refused->second == "bad signature"
                       ? errorsBody({{"Could not authenticate you.", 32}})
                       : errorsBody({{"Bad Authentication data.", 215}}));
            return;
        }
        // The flag is copied under the lock and the lock released before answering. The check sits
        // after the signature check, so an unsigned call gets 401 even while rate limiting is on.
        bool limited = false;
        {
            std::lock_guard lock(mutex_);
            limited = rateLimited_;
        }
        if (limited) {
            answer(response, 429,
                   errorsBody({{"Rate limit exceeded", 88}, {"Over capacity", 130}}));
            return;
        }
        handler(request, response);
    };
}

void TwitterService::mount(httplib::Server& server) {
    server.Post(
        "/twitter/1.1/friendships/create.json",
        guarded([this](const httplib::Request& request, httplib::Response& response) {
            std::string name = param(request, "screen_name");
            if (name.empty())
                return answer(response, 400, errorsBody({{"Missing screen_name.", 38}}));
            // The fixed screen name "cannotfollow" always gets 403 with code 161 and is not added
            // to following_.
            if (name == "cannotfollow")
                return answer(
                    response, 403,
                    errorsBody({{"You are unable to follow more people at this time.", 161}}));
            std::lock_guard lock(mutex_);
            following_.insert(name);
            answer(response, 200, {{"screen_name", name}, {"following", true}});
        }));
    server.Post("/twitter/1.1/friendships/destroy.json",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                    // An empty or unknown name is accepted and answered 200, and erase simply
                    // finds nothing.
                    std::string name = param(request, "screen_name");
                    std::lock_guard lock(mutex_);
                    following_.erase(name);
                    answer(response, 200, {{"screen_name", name}, {"following", false}});
                }));
    server.Get("/twitter/1.1/friendships/show.json",
               guarded([this](const httplib::Request& request, httplib::Response& response) {
                   std::string target = param(request, "target_screen_name");
                   std::lock_guard lock(mutex_);
                   // A single flag fills both source.following and target.followed_by; the source
                   // name is only echoed back.
                   bool following = following_.count(target) > 0;
                   answer(response, 200,
                          {{"relationship",
                            {{"source",
                              {{"screen_name", param(request, "source_screen_name")},
                               {"following", following}}},
                             {"target", {{"screen_name", target}, {"followed_by", following}}}}}});
               }));
    server.Post("/twitter/1.1/favorites/create.json",
                guarded([](const httplib::Request& request, httplib::Response& response) {
                    std::string id = param(request, "id");
                    if (!isDigits(id))
                        return answer(response, 400, errorsBody({{"Bad id.", 44}}));
                    answer(response, 200, {{"id_str", id}, {"favorited", true}});
                }));
    server.Post(R"(/twitter/1.1/statuses/retweet/([^/]+)\.json)",
                guarded([](const httplib::Request& request, httplib::Response& response) {
                    // The id is the regex capture from the path, so retweet takes its id from the
                    // URL, not a parameter.
                    std::string id = request.matches[1];
                    if (!isDigits(id))
                        return answer(response, 400, errorsBody({{"Bad id.", 44}}));
                    answer(response, 200, {{"retweeted_status", {{"id_str", id}}}});
                }));
    server.Get(
        "/twitter/1.1/statuses/show.json",
        guarded([](const httplib::Request& request, httplib::Response& response) {
            std::string id = param(request, "id");
            if (!isDigits(id))
                return answer(response, 400, errorsBody({{"Bad id.", 44}}));
            // The id "404" is the only one answered as an unknown tweet.
            if (id == "404")
                return answer(response, 404, errorsBody({{"No status found with that ID.", 144}}));
            answer(response, 200,
                   {{"id_str", id},
                    {"text", "Sample tweet " + id},
                    {"user", {{"screen_name", "velmonews"}}}});
        }));
    server.Post("/twitter/1.1/statuses/update.json",
                guarded([this](const httplib::Request& request, httplib::Response& response) {
                    std::string status = param(request, "status");
                    // A missing or empty status is refused with 403 and code 170, not 400.
                    if (status.empty())
                        return answer(response, 403, errorsBody({{"Missing status.", 170}}));
                    std::lock_guard lock(mutex_);
                    tweets_.push_back(status);
                    // Ids count up from the number of tweets kept: the first tweet after a clear
                    // or reset gets "1001", the second "1002".
                    answer(response, 200,
                           {{"id_str", std::to_string(1000 + tweets_.size())}, {"text", status}});
                }));
}

}  // namespace velmo::backend
