/*
 * Records the audience-measurement starts posted to /audience/start and lists them at
 * /audience/recorded.json. Each POST first takes a fault plan; when it asks for a status, a stall,
 * truncation or garbage, respond answers from it and nothing is recorded. Otherwise the body must
 * be a JSON object with event "start" and string application and version, and only those two
 * fields are kept. The mutex guards starts_ for the handlers, reset and describe.
 */
#include "AudienceService.h"

#include "RequestLog.h"

namespace velmo::backend {

// Faults go back first, then the recorded starts are dropped under the lock.
void AudienceService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    starts_.clear();
}

nlohmann::json AudienceService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["recorded"] = starts_.size();
    out["paths"] = {"/audience/start", "/audience/recorded.json"};
    return out;
}

void AudienceService::mount(httplib::Server& server) {
    server.Post("/audience/start", [this](const httplib::Request& request,
                                          httplib::Response& response) {
        FaultPlan plan = faults_.take();
        if (plan.status || plan.stallSeconds > 0 || plan.truncate || plan.garbage) {
            respond(plan, request, "", "text/plain", response, context_);
            return;
        }
        // With exceptions off, text that is not JSON parses to a discarded value, which the
        // is_object test below refuses with the 400.
        auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || body.value("event", "") != "start" ||
            !body.contains("application") || !body["application"].is_string() ||
            !body.contains("version") || !body["version"].is_string()) {
            response.status = 400;
            response.set_header(kNoteHeader, "not a start");
            response.set_content(
                "wants {\"event\":\"start\",\"application\":...,\"version\":...}\n", "text/plain");
            return;
        }
        nlohmann::json start{{"application", body["application"]}, {"version", body["version"]}};
        {
            std::lock_guard lock(mutex_);
            starts_.push_back(start);
            // Keeps at most kMaxRecorded starts: the 1001st start pushes out the oldest one.
            while (starts_.size() > kMaxRecorded)
                starts_.pop_front();
        }
        response.status = 204;
        // The replace handler puts U+FFFD in place of invalid UTF-8 in the posted strings, so dump
        // cannot throw here.
        response.set_header(
            kNoteHeader,
            "start of " + start.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    });
    server.Get(
        "/audience/recorded.json", [this](const httplib::Request&, httplib::Response& response) {
            // Starting from an empty array makes an empty store answer {"starts":[]} and not null.
            nlohmann::json list = nlohmann::json::array();
            {
                std::lock_guard lock(mutex_);
                for (const auto& start : starts_)
                    list.push_back(start);
            }
            response.set_content(nlohmann::json{{"starts", list}}.dump(
                                     -1, ' ', false, nlohmann::json::error_handler_t::replace),
                                 "application/json");
        });
}

}  // namespace velmo::backend
