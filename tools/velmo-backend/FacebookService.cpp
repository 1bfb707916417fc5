/*
 * Plays Graph API paths under /facebook/ for the sample login. Every request is added to the
 * bounded arrived_ log before the fault plan is taken, so faulted requests are logged too. A
 * request then needs the exact "OAuth " + kToken Authorization header and passes the expired
 * switch. Its path is then split into an object and an edge and dispatched to photo uploads, feed
 * posts, likes and comments, or to reads of them. mutex_ guards all of this state; reset brings
 * expired_ back to the value kept by keepAsInitial and clears the rest.
 */
#include "FacebookService.h"

#include "RequestLog.h"

namespace velmo::backend {
namespace {

// Builds the error shape {"error":{message,type,code[,error_subcode]}}, with the type always
// OAuthException.
nlohmann::json graphError(const std::string& message, int code,
                          std::optional<int> subcode = std::nullopt) {
    nlohmann::json error = {{"message", message}, {"type", "OAuthException"}, {"code", code}};
    if (subcode)
        error["error_subcode"] = *subcode;
    return {{"error", error}};
}

void answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

// A missing parameter gives an empty string, so the paging fields show "" when the reader sends no
// limit or offset.
std::string param(const httplib::Request& request, const char* key) {
    return request.has_param(key) ? request.get_param_value(key) : std::string();
}

}  // namespace

std::string FacebookService::summary() const {
    return "the Facebook Graph paths under /facebook (me/feed, me/photos, me/likes/<id>, "
           "<id>/likes, <id>/comments, reads) for the sample login";
}

std::vector<SwitchInfo> FacebookService::switches() const {
    auto all = FaultSwitches::switches();
    all.push_back({"expired", true, "expired=1     answer every call 400, code 190"});
    all.push_back({"clear", false, "clear=1       forget requests, posts, likes and comments"});
    return all;
}

void FacebookService::clear() {
    arrived_.clear();
    posts_.clear();
    photos_.clear();
    likes_.clear();
    comments_.clear();
}

std::optional<std::string> FacebookService::applySwitch(const std::string& key,
                                                        const std::string& value) {
    if (key == "expired" || key == "clear") {
        // clear=0 is accepted and does nothing; clear=1 empties the logs and stores at once.
        auto on = parseSwitchFlag(value);
        if (!on)
            return key + " wants 1 or 0";
        std::lock_guard lock(mutex_);
        if (key == "expired")
            expired_ = *on;
        else if (*on)
            clear();
        return std::nullopt;
    }
    return faults_.applyOrRefuse(key, value, name());
}

void FacebookService::keepAsInitial() {
    faults_.keepAsInitial();
    std::lock_guard lock(mutex_);
    initialExpired_ = expired_;
}

void FacebookService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    expired_ = initialExpired_;
    clear();
}

nlohmann::json FacebookService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["expired"] = expired_;
    // Comments are kept but not described.
    out["arrived"] = nlohmann::json(arrived_);
    out["posts"] = nlohmann::json(posts_);
    out["photos"] = nlohmann::json(photos_);
    out["likes"] = nlohmann::json(likes_);
    return out;
}

void FacebookService::mount(httplib::Server& server) {
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        serve(request, response);
    };
    server.Get(R"(/facebook/.+)", handler);
    server.Post(R"(/facebook/.+)", handler);
}

void FacebookService::serve(const httplib::Request& request, httplib::Response& response) {
    // The route's ".+" makes the remaining path non-empty.
    const std::string path = request.path.substr(std::string("/facebook/").size());
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : request.params)
        params[key] = value;
    // An uploaded "source" is logged as its byte count and any other file field as its content.
    for (const auto& [key, file] : request.files)
        params[key] =
            key == "source" ? std::to_string(file.content.size()) + " bytes" : file.content;
    {
        std::lock_guard lock(mutex_);
        arrived_.push_back({{"method", request.method}, {"path", path}, {"params", params}});
        while (arrived_.size() > kMaxArrived)
            arrived_.pop_front();
    }
    FaultPlan plan = faults_.take();
    if (plan.status || plan.truncate || plan.garbage || plan.stallSeconds > 0) {
        respond(plan, request, plan.garbage ? "<html>not the service</html>\n" : "", "text/plain",
                response, context_);
        return;
    }
    // Anything but the exact header, including a missing one, gets code 190 without a subcode.
    if (request.get_header_value("Authorization") != std::string("OAuth ") + kToken) {
        response.set_header(kNoteHeader, "no or another token");
        return answer(response, 400, graphError("Invalid OAuth access token.", 190));
    }
    std::lock_guard lock(mutex_);
    // Checked after the token, so with expired on, a correct token gets subcode 463.
    if (expired_)
        return answer(response, 400,
                      graphError("Error validating access token: Session has expired.", 190, 463));

    const bool post = request.method == "POST";
    if (post && path == "me/photos") {
        if (!request.has_file("source"))
            return answer(response, 400, graphError("(#324) Requires upload file", 324));
        // Only the upload's size is stored; the id counts uploads, so the first is "photo-1".
        photos_.push_back(request.get_file_value("source").content.size());
        return answer(response, 200, {{"id", "photo-" + std::to_string(photos_.size())}});
    }
    if (post && path == "me/feed") {
        posts_.push_back(params);
        return answer(response, 200, {{"id", "velmo_" + std::to_string(posts_.size())}});
    }
    // This is a prefix test, and 9 is the length of "me/likes/". The answer lists the object only
    // when an earlier POST <id>/likes stored it.
    if (!post && path.rfind("me/likes/", 0) == 0) {
        const std::string id = path.substr(9);
        nlohmann::json data = nlohmann::json::array();
        if (likes_.count(id))
            data.push_back({{"id", id}, {"name", "Liked object " + id}});
        return answer(response, 200, {{"data", data}});
    }
    // Splits at the last slash: "123/comments" gives object "123" and edge "comments", "a/b/likes"
    // gives object "a/b", and "me" gives object "me" with no edge.
    const auto slash = path.rfind('/');
    const std::string object = slash == std::string::npos ? path : path.substr(0, slash);
    const std::string edge = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (post && edge == "likes") {
        // A second like of the same object is refused with code 3501.
        if (!likes_.insert(object).second)
            return answer(response, 400,
                          graphError("(#3501) User is already associated to the object", 3501));
        return answer(response, 200, {{"success", true}});
    }
    if (post && edge == "comments") {
        // operator[] creates the list on the first comment; the id counts comments per object, so
        // the second on "123" is "123_2".
        auto& list = comments_[object];
        list.push_back(param(request, "message"));
        return answer(response, 200, {{"id", object + "_" + std::to_string(list.size())}});
    }
    // Any other POST succeeds with a made-up id such as "me_friends_1".
    if (post)
        return answer(response, 200, {{"id", object + "_" + edge + "_1"}});
    nlohmann::json data = nlohmann::json::array();
    if (edge == "comments") {
        // Reading comments of an object with none creates an empty entry for it.
        for (const auto& text : comments_[object])
            data.push_back({{"message", text}});
    } else if (edge == "likes" && likes_.count(object)) {
        data.push_back({{"name", "Velmo Reader"}});
    }
    // The paging block echoes limit and offset as the strings sent; the data is never cut to them.
    answer(
        response, 200,
        {{"data", data},
         {"paging", {{"limit", param(request, "limit")}, {"offset", param(request, "offset")}}}});
}

}  // namespace velmo::backend
