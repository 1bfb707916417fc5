/*
 * Plays the application store's link chain. The review, link and app routes check the id and
 * answer a 302 through redirect. Redirect first takes one fault plan and, when the plan asks for
 * anything, answers that instead of the redirect. The apps route serves the final HTML page and
 * takes no fault plan. Absolute store addresses are built from the request's Host port, so they
 * point back at this same server. Every route answers a plain 404 for an id that is not a short
 * identifier.
 */
#include "StoreService.h"

#include "RequestLog.h"

namespace velmo::backend {
namespace {

// An item identifier: letters, digits, "-" and "_" only, so it goes into an
// address and a page as it is.
bool isItemIdentifier(const std::string& text) {
    // Ids must be 1 to 64 characters from this set, because the id is pasted unescaped into
    // Location headers and into the HTML page.
    if (text.empty() || text.size() > 64)
        return false;
    for (char c : text) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// The port the request came in on, from its Host header ("" when absent).
std::string portOf(const httplib::Request& request) {
    std::string host = request.get_header_value("Host");
    // Searching from the right makes a Host of localhost:9000 give "9000". A Host with no colon
    // gives "", and the page address then has no port.
    auto colon = host.rfind(':');
    return colon == std::string::npos ? "" : host.substr(colon + 1);
}

// The store's pages, under its domain on this server.
std::string storePage(const httplib::Request& request, const std::string& pathAndQuery) {
    std::string port = portOf(request);
    return "http://localhost" + (port.empty() ? std::string() : ":" + port) + pathAndQuery;
}

void notFound(httplib::Response& response) {
    response.status = 404;
    response.set_content("no such item\n", "text/plain");
}

}  // namespace

std::string StoreService::summary() const {
    return "store links: /store/review/<id> and /store/app/<id> redirect to the store's pages "
           "http://localhost:PORT/store/apps/<id>";
}

nlohmann::json StoreService::describe() const {
    auto out = faults_.describe();
    out["paths"] = {"/store/review/<id>", "/store/link/<id>", "/store/app/<id>",
                    "/store/apps/<id>"};
    return out;
}

void StoreService::redirect(const httplib::Request& request, httplib::Response& response,
                            const std::string& location) {
    FaultPlan plan = faults_.take();
    // Any fault at all, even a stall alone, replaces the 302 with respond's answer. Garbage
    // changes only the body text.
    if (plan.status || plan.stallSeconds > 0 || plan.truncate || plan.garbage) {
        respond(plan, request, plan.garbage ? "not a redirect" : "redirect", "text/plain", response,
                context_);
        return;
    }
    response.status = 302;
    response.set_header("Location", location);
}

void StoreService::mount(httplib::Server& server) {
    server.Get(R"(/store/review/([^/]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::string id = request.matches[1];
                   if (!isItemIdentifier(id))
                       return notFound(response);
                   // This hop stays a relative path on this server. The link and app hops give
                   // absolute addresses built by storePage.
                   redirect(request, response, "/store/link/" + id + "?mt=8&action=write-review");
               });
    server.Get(R"(/store/link/([^/]+))", [this](const httplib::Request& request,
                                                httplib::Response& response) {
        std::string id = request.matches[1];
        if (!isItemIdentifier(id))
            return notFound(response);
        redirect(request, response,
                 storePage(request, "/store/apps/" + id + "?partnerId=30&action=write-review"));
    });
    server.Get(R"(/store/app/([^/]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   std::string id = request.matches[1];
                   if (!isItemIdentifier(id))
                       return notFound(response);
                   redirect(request, response, storePage(request, "/store/apps/" + id));
               });
    // The final page has no redirect and no fault plan, so a valid id always gets the HTML.
    server.Get(
        R"(/store/apps/([^/]+))", [](const httplib::Request& request, httplib::Response& response) {
            std::string id = request.matches[1];
            if (!isItemIdentifier(id))
                return notFound(response);
            response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                                     id + " in the store</title></head><body><h1>" + id +
                                     "</h1><p>The sample backend's store page.</p></body></html>\n",
                                 "text/html; charset=utf-8");
        });
}

}  // namespace velmo::backend
