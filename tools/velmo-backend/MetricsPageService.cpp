/*
 * Serves an HTML page whose script functions report values back as image-beacon GET requests to
 * the record path. Each accepted beacon is kept as a kind/value entry in a bounded deque, and
 * those entries are listed as HTML or as JSON. mount wires the four paths to member handlers, and
 * the record handler, both listings, applySwitch, reset and describe all share recorded_ under
 * mutex_. The shared fault switches shape only the page response, while the extra clear switch
 * empties the recorded list.
 */
#include "MetricsPageService.h"

#include "RequestLog.h"
#include "platform/AsciiText.h"

namespace velmo::backend {
namespace {

// The page's functions are what the reader calls; each one reports its
// value with an image beacon, which every web view sends without scripts
// of the page needing any permission.
constexpr const char* kPage = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Velmo metrics</title>
<script>
function velmoReport(kind, value) {
    var beacon = new Image();
    beacon.src = "/metrics/record?kind=" + kind + "&value=" + encodeURIComponent(String(value)) +
        "&t=" + new Date().getTime();
}
function metricsFunctionsLoaded() { return "yes"; }
function recordPhoneModel(model) { velmoReport("phone", model); }
function recordContentView(path) { velmoReport("view", path); }
</script>
</head>
<body>
<p>The sample backend's metrics page. What it recorded: <a href="/metrics/recorded">/metrics/recorded</a>.</p>
</body>
</html>
)";

// The value for the log line: control characters would break it into lines
// that are not the backend's.
std::string printable(const std::string& text) {
    // Works on a copy: the stored entry keeps the raw value, and only the header note gets the
    // replaced characters, so "a\nb" is noted as "a?b".
    std::string out = text;
    for (char& c : out) {
        // Bytes below 0x20 and DEL are replaced. Bytes at 0x80 and above pass, since the cast to
        // unsigned char keeps them from reading as negative.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return out;
}

}  // namespace

// Built from the path constants alone, so it needs no lock.
std::string MetricsPageService::summary() const {
    return std::string("the metrics page: GET ") + kPagePath + ", beacons at " + kRecordPath +
           ", what arrived at " + kRecordedPath + " (HTML) and " + kRecordedJsonPath;
}

std::vector<SwitchInfo> MetricsPageService::switches() const {
    // Extends the shared fault switch list rather than replacing it, so applySwitch must still
    // hand every other key to faults_.
    auto all = FaultSwitches::switches();
    all.push_back({"clear", false, "clear         forget what was recorded"});
    return all;
}

void MetricsPageService::mount(httplib::Server& server) {
    // Each handler captures this, so the service must outlive the server's use of these routes.
    server.Get(kPagePath, [this](const httplib::Request& request, httplib::Response& response) {
        servePage(request, response);
    });
    server.Get(kRecordPath, [this](const httplib::Request& request, httplib::Response& response) {
        record(request, response);
    });
    // The listings ignore the request, so query parameters change nothing.
    server.Get(kRecordedPath, [this](const httplib::Request&, httplib::Response& response) {
        listHtml(response);
    });
    server.Get(kRecordedJsonPath, [this](const httplib::Request&, httplib::Response& response) {
        listJson(response);
    });
}

std::optional<std::string> MetricsPageService::applySwitch(const std::string& key,
                                                           const std::string& value) {
    // clear is handled before faults_ sees the key. Only "1" or "true" is accepted, so "0" is
    // refused with a message rather than meaning off.
    if (key == "clear") {
        if (value != "1" && value != "true")
            return "clear takes 1";
        std::lock_guard lock(mutex_);
        recorded_.clear();
        return std::nullopt;
    }
    // Any other key is passed, with the service name, to the shared fault switches, whose result
    // is returned as it is.
    return faults_.applyOrRefuse(key, value, name());
}

// Restores the fault switches and drops every recorded entry; faults_ is reset before mutex_ is
// taken, so the two are not held together.
void MetricsPageService::reset() {
    faults_.reset();
    std::lock_guard lock(mutex_);
    recorded_.clear();
}

// Reports how many entries there are rather than the entries themselves, together with the paths,
// on top of the fault switches' own description.
nlohmann::json MetricsPageService::describe() const {
    auto out = faults_.describe();
    std::lock_guard lock(mutex_);
    out["recorded"] = recorded_.size();
    out["paths"] = {kPagePath, kRecordPath, kRecordedPath, kRecordedJsonPath};
    return out;
}

void MetricsPageService::servePage(const httplib::Request& request, httplib::Response& response) {
    // The fault switches act on the page, so a reader can be shown one that
    // never loads (and keeps probing).
    FaultPlan plan = faults_.take();
    // With the garbage fault the body is a different HTML page with none of the script functions.
    // respond then applies the rest of the plan to whichever body was chosen.
    std::string body = plan.garbage ? "<html><body>not the metrics page</body></html>" : kPage;
    respond(plan, request, std::move(body), "text/html; charset=utf-8", response, context_);
}

void MetricsPageService::record(const httplib::Request& request, httplib::Response& response) {
    // A missing kind reads as empty and is refused. value must be present but may be empty, so
    // "value=" is recorded as an empty string.
    std::string kind = request.get_param_value("kind");
    if ((kind != "phone" && kind != "view") || !request.has_param("value")) {
        response.status = 400;
        response.set_header(kNoteHeader, "wants kind=phone|view and value");
        response.set_content("kind must be phone or view, with a value\n", "text/plain");
        return;
    }
    std::string value = request.get_param_value("value");
    {
        // Push and trim happen under one lock. With kMaxRecorded at 1000, the 1001st entry pushes
        // the oldest off the front, so the deque holds at most 1000 after this block.
        std::lock_guard lock(mutex_);
        recorded_.push_back({kind, value});
        while (recorded_.size() > kMaxRecorded)
            recorded_.pop_front();
    }
    // 204 with no body is enough for an image beacon, whose answer the page's script never reads.
    // The note carries the value with control characters replaced, so the header stays on one
    // line.
    response.status = 204;
    response.set_header(kNoteHeader, "recorded " + kind + " " + printable(value));
}

void MetricsPageService::listHtml(httplib::Response& response) const {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Recorded metrics</title>"
        "</head><body>\n<h1>Recorded metrics</h1>\n<ol>\n";
    {
        std::lock_guard lock(mutex_);
        // Both kind and value are escaped, since value is whatever a page sent.
        for (const Entry& entry : recorded_)
            html += "<li>" + escapeHtml(entry.kind) + ": " + escapeHtml(entry.value) + "</li>\n";
    }
    html += "</ol>\n</body></html>\n";
    response.set_content(html, "text/html; charset=utf-8");
}

void MetricsPageService::listJson(httplib::Response& response) const {
    // The list is built under the lock and serialised after it, so the dump does not hold mutex_.
    nlohmann::json list = nlohmann::json::array();
    {
        std::lock_guard lock(mutex_);
        for (const Entry& entry : recorded_)
            list.push_back({{"kind", entry.kind}, {"value", entry.value}});
    }
    // Values come from pages: bytes that are not UTF-8 are replaced, not thrown on.
    response.set_content(nlohmann::json{{"recorded", list}}.dump(
                             -1, ' ', false, nlohmann::json::error_handler_t::replace),
                         "application/json");
}

}  // namespace velmo::backend
