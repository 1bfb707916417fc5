/*
 * Mounts a POST and a GET at /_control/<name> for each service, and a POST at /_control/reset for
 * all of them. A POST resets the service first when a reset parameter is present, then applies
 * every other query parameter as a switch. It stops with a 400 at the first refused switch, and
 * switches applied before it stay in force. Successful calls answer the service's describe output.
 */
#include "Control.h"

#include "RequestLog.h"

namespace velmo::backend {
namespace {

void answerJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump() + "\n", "application/json");
}

void control(Service& service, const httplib::Request& request, httplib::Response& response) {
    // Only the parameter's presence counts, so reset=0 resets too.
    if (request.has_param("reset"))
        service.reset();
    // httplib keeps params in a multimap, so switches apply in key order and not in URL order.
    for (const auto& [key, value] : request.params) {
        if (key == "reset")
            continue;
        if (auto error = service.applySwitch(key, value)) {
            answerJson(response, 400, {{"error", *error}});
            response.set_header(kNoteHeader, *error);
            return;
        }
    }
    answerJson(response, 200, service.describe());
    // describe is called a second time to put the state in the note header.
    response.set_header(kNoteHeader, "switches: " + service.describe().dump());
}

}  // namespace

void mountControl(httplib::Server& server, const std::vector<std::unique_ptr<Service>>& services) {
    for (const auto& service : services) {
        // The handlers hold raw pointers, so the services vector must outlive the server.
        Service* target = service.get();
        std::string path = "/_control/" + service->name();
        server.Post(path, [target](const httplib::Request& request, httplib::Response& response) {
            control(*target, request, response);
        });
        server.Get(path, [target](const httplib::Request&, httplib::Response& response) {
            answerJson(response, 200, target->describe());
        });
    }
    std::vector<Service*> all;
    for (const auto& service : services)
        all.push_back(service.get());
    // Resets every service and answers their described states keyed by service name.
    server.Post("/_control/reset", [all](const httplib::Request&, httplib::Response& response) {
        nlohmann::json state = nlohmann::json::object();
        for (Service* service : all) {
            service->reset();
            state[service->name()] = service->describe();
        }
        answerJson(response, 200, state);
    });
}

}  // namespace velmo::backend
