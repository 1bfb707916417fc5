/*
 * Runs the sample ad server inside the backend. mount registers the HTTP routes; serveAd answers
 * ad requests according to the current mode, and serveRedirect walks the click chains. The mode
 * and stall time live in settings_, which applySwitch changes and each request copies. The request
 * log and the tracking and image counters are guarded by mutex_, and both describe and
 * /adserver/requests.json report them. reset and the "clear" switch empty the log and counters,
 * and reset also restores settings_.
 */
#include "AdServerService.h"

#include "PngWriter.h"
#include "RequestLog.h"
#include "ShutdownSignal.h"

namespace velmo::backend {
namespace {

// These are the only values the "mode" switch accepts; applySwitch refuses any other value.
const std::vector<std::string> kModes{
    "image", "text", "thirdparty", "external", "richmedia", "richmedia-empty",
    "404",   "noad", "500",        "stall",    "doctype"};

// "http://<host the reader used>": links in answers point back here, also
// when a test runs the backend on a port of its own.
std::string origin(const httplib::Request& request) {
    // Uses the Host header as sent, so links in answers carry the host and port the reader used.
    // When the header is absent, a fixed local address is used instead.
    std::string host = request.get_header_value("Host");
    return "http://" + (host.empty() ? std::string("127.0.0.1:8780") : host);
}

// Wraps children in a single ad element of the given type inside ads. The strings are inserted as
// they are, so children must already be XML.
std::string xmlAd(const std::string& type, const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ads><ad type=\"" + type + "\">" +
           children + "</ad></ads>\n";
}

// The sample creative: it shows the container's state, expands and closes
// through MRAID, opens the landing page, and asks the bridge for the
// landing page's orientation (an ad command) and for a story (a command
// ads may not run).
std::string richMediaCreative(const std::string& base) {
    // The raw string is split around base so that mraid.open gets this server's landing URL. The
    // Api stub records bridge answers only when the page has no Api of its own. velmoAdReady runs
    // at once if mraid is already past "loading", and otherwise on mraid's "ready" event.
    return R"HTML(<div id="velmo-ad" style="box-sizing:border-box;width:100%;height:100%;min-height:50px;background:#1d3557;color:#fff;font:13px sans-serif;padding:6px">
<b>Velmo sample rich-media ad</b> <span id="velmo-ad-state">loading</span>
<a href="#" id="velmo-ad-expand" style="color:#ffd166">Expand</a>
<a href="#" id="velmo-ad-open" style="color:#ffd166">Visit</a>
<a href="#" id="velmo-ad-close" style="color:#ffd166;display:none">Close</a>
</div>
<script>
window.Api = window.Api || {
  answers: [],
  clientCallback: function (id, payload) { this.answers.push({id: id, ok: true, payload: payload}); },
  clientErrorCallback: function (id, payload) { this.answers.push({id: id, ok: false, payload: payload}); },
  queueReady: function () {}
};
function velmoAdShow(state) {
  document.getElementById("velmo-ad-state").textContent = "MRAID " + mraid.getVersion() + " " + state;
  document.getElementById("velmo-ad-close").style.display = state === "expanded" ? "inline" : "none";
}
function velmoAdReady() {
  velmoAdShow(mraid.getState());
  mraid.addEventListener("stateChange", velmoAdShow);
  window.location = "zz://AdCommand.getOrientationProperties?requestId=velmo-ad-1";
}
document.getElementById("velmo-ad-expand").onclick = function () { mraid.expand(); return false; };
document.getElementById("velmo-ad-close").onclick = function () { mraid.close(); return false; };
document.getElementById("velmo-ad-open").onclick = function () { mraid.open(")HTML" +
           base + R"HTML(/adserver/landing"); return false; };
if (window.mraid && mraid.getState() !== "loading") velmoAdReady();
else if (window.mraid) mraid.addEventListener("ready", velmoAdReady);
</script>)HTML";
}

constexpr const char* kLanding = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Velmo sample landing page</title></head>
<body style="font:16px sans-serif;margin:20px">
<h1>Velmo sample landing page</h1>
<p>An advertiser's page shown inside the reader.</p>
<p><a href="/adserver/landing?page=2">Next page</a> · <a href="/adserver/video.mp4">Watch the video</a></p>
<p><a href="zz://AdCommand.close">Close</a></p>
</body></html>
)HTML";

// Builds 64×10 pixels with three bytes each in RGB order, 1920 bytes in all. Red rises with x from
// 40 to 229, green stays at 90, and blue rises with y from 160 to 232.
std::string samplePng() {
    std::vector<std::uint8_t> rgb;
    const int width = 64, height = 10;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(40 + x * 3));
            rgb.push_back(static_cast<std::uint8_t>(90));
            rgb.push_back(static_cast<std::uint8_t>(160 + y * 8));
        }
    }
    return encodePng(width, height, rgb);
}

}  // namespace

std::string AdServerService::summary() const {
    return "the ad server: GET /adserver/ad (XML), /adserver/image.png, /adserver/track, "
           "/adserver/landing, /adserver/click/<video|landing|store|brandblast>, "
           "/adserver/video.mp4; what was asked at /adserver/requests.json";
}

// mode and stall are marked true. clear is marked false, and applySwitch handles it without
// reading its value.
std::vector<SwitchInfo> AdServerService::switches() const {
    return {{"mode", true,
             "mode MODE     image, text, thirdparty, external, richmedia, richmedia-empty, 404, "
             "noad, 500, stall, doctype"},
            {"stall", true, "stall SECONDS how long the stall mode holds an answer (default 30)"},
            {"clear", false, "clear         forget the requests and the tracking count"}};
}

std::optional<std::string> AdServerService::applySwitch(const std::string& key,
                                                        const std::string& value) {
    if (key == "mode") {
        if (std::find(kModes.begin(), kModes.end(), value) == kModes.end())
            return "unknown ad server mode: " + value;
        settings_.change([&](Settings& s) { s.mode = value; });
        return std::nullopt;
    }
    if (key == "stall") {
        char* end = nullptr;
        // strtod must use up the whole value, and the result must be from 0 to 600. So "", "5s"
        // and "-1" are refused, while "2.5" sets 2.5 seconds.
        double seconds = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end != '\0' || seconds < 0 || seconds > 600)
            return "stall takes seconds from 0 to 600";
        settings_.change([&](Settings& s) { s.stallSeconds = seconds; });
        return std::nullopt;
    }
    if (key == "clear") {
        // clear leaves mode and stall as they are; only reset restores the settings.
        std::lock_guard lock(mutex_);
        requests_.clear();
        tracked_ = 0;
        imageFetches_ = 0;
        return std::nullopt;
    }
    return "the adserver service has no switch " + key;
}

void AdServerService::reset() {
    // settings_ is reset outside mutex_, because mutex_ guards only requests_, tracked_ and
    // imageFetches_.
    settings_.reset();
    std::lock_guard lock(mutex_);
    requests_.clear();
    tracked_ = 0;
    imageFetches_ = 0;
}

nlohmann::json AdServerService::describe() const {
    // The settings are copied before mutex_ is taken, so settings and counters are read one after
    // the other rather than as one snapshot.
    Settings settings = settings_.get();
    std::lock_guard lock(mutex_);
    return {{"mode", settings.mode},
            {"stall", settings.stallSeconds},
            {"requests", requests_.size()},
            {"tracked", tracked_},
            {"imageFetches", imageFetches_}};
}

void AdServerService::mount(httplib::Server& server) {
    server.Get(kAdPath, [this](const httplib::Request& request, httplib::Response& response) {
        serveAd(request, response);
    });
    server.Get(
        "/adserver/requests.json", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            nlohmann::json out{
                {"requests", requests_}, {"tracked", tracked_}, {"imageFetches", imageFetches_}};
            // The replace handler swaps invalid UTF-8 in logged parameter values for a replacement
            // character, so dump does not throw on such values.
            response.set_content(out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                 "application/json");
        });
    server.Get("/adserver/image.png", [this](const httplib::Request&, httplib::Response& response) {
        {
            std::lock_guard lock(mutex_);
            ++imageFetches_;
        }
        response.set_content(samplePng(), "image/png");
    });
    server.Get("/adserver/track", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        ++tracked_;
        // Answers 204 with no body. Every hit counts, whatever its parameters.
        response.status = 204;
    });
    server.Get("/adserver/landing", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kLanding, "text/html; charset=utf-8");
    });
    server.Get("/adserver/video.mp4", [](const httplib::Request&, httplib::Response& response) {
        // The explicit length of 12 keeps the leading zero bytes, which would otherwise end the
        // string at its first byte.
        response.set_content(std::string("\0\0\0\x18"
                                         "ftypmp42",
                                         12),
                             "video/mp4");
    });
    // The \w+ group captures the click kind, which serveRedirect reads as matches[1].
    server.Get(R"(/adserver/click/(\w+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   serveRedirect(request, response);
               });
}

void AdServerService::serveAd(const httplib::Request& request, httplib::Response& response) {
    // Each query parameter is logged as a string under its name. When a name repeats, the value
    // that comes last in request.params wins.
    nlohmann::json asked = nlohmann::json::object();
    for (const auto& [name, value] : request.params)
        asked[name] = value;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(asked);
        // The log is capped at 500 entries by dropping the oldest. Because requests_ is a vector,
        // each drop shifts the remaining entries.
        if (requests_.size() > 500)
            requests_.erase(requests_.begin());
    }
    // The settings are copied once, so a switch changed during a long stall does not alter this
    // answer.
    Settings settings = settings_.get();
    const std::string base = origin(request);
    const std::string& mode = settings.mode;
    std::string xml;
    if (mode == "image") {
        xml = xmlAd("image", "<url>" + base + "/adserver/click/landing</url><img>" + base +
                                 "/adserver/image.png</img><track>" + base +
                                 "/adserver/track</track>");
    } else if (mode == "text") {
        xml = xmlAd("text", "<url>" + base +
                                "/adserver/click/video</url><text>Velmo sample text ad</text>"
                                "<track>" +
                                base + "/adserver/track</track>");
    } else if (mode == "thirdparty") {
        xml = xmlAd("thirdparty", "<url>" + base + "/adserver/click/store</url><img>" + base +
                                      "/adserver/image.png</img>");
    } else if (mode == "external") {
        // The "external" mode still answers with type thirdparty, but describes the campaign as
        // JSON inside CDATA instead of giving URLs.
        xml = xmlAd("thirdparty",
                    "<content><![CDATA[{\"client_side_external_campaign\":{\"network\":"
                    "\"sample\"}}]]></content>");
    } else if (mode == "richmedia") {
        xml = xmlAd("richmedia", "<content><![CDATA[" + richMediaCreative(base) +
                                     "]]></content><track>" + base + "/adserver/track</track>");
    } else if (mode == "richmedia-empty") {
        // Answers with the richmedia type and empty content, so the reader gets the right type but
        // nothing to show.
        xml = xmlAd("richmedia", "<content></content>");
    } else if (mode == "404") {
        xml = "<?xml version=\"1.0\"?>\n<error code=\"404\">No ad for this zone.</error>\n";
    } else if (mode == "noad") {
        xml = "<?xml version=\"1.0\"?>\n<ads></ads>\n";
    } else if (mode == "500") {
        // This mode answers before any XML is built; the request has already been logged above.
        response.status = 500;
        response.set_content("the ad server failed on purpose\n", "text/plain");
        return;
    } else if (mode == "stall") {
        // Waits for the stall time through context_.shutdown.sleepFor, then answers a plain text
        // ad.
        context_.shutdown.sleepFor(settings.stallSeconds);
        xml = xmlAd("text", "<url>" + base + "/adserver/landing</url><text>Late ad</text>");
    } else if (mode == "doctype") {
        // The document declares an entity in its DOCTYPE and uses it as the ad's text.
        xml =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE ads [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
            "\n<ads><ad type=\"text\"><text>&e;</text></ad></ads>\n";
    }
    // An accepted mode without a branch above would leave xml empty and send an empty body.
    response.set_content(xml, "text/xml; charset=utf-8");
}

// Click chains: each hop carries "__FROMAPP__", which the reader replaces by
// its bundle identifier before following it.
//   /adserver/click/video       → hop → zzvideo://<host>/adserver/video.mp4
//   /adserver/click/landing     → hop → the landing page
//   /adserver/click/brandblast  → zzbrandblast://<host>/adserver/landing
//   /adserver/click/store       → hop → the store's web page of an app
//   /adserver/click/broken      → hop → 404
void AdServerService::serveRedirect(const httplib::Request& request, httplib::Response& response) {
    const std::string base = origin(request);
    std::string hostPart = base.substr(std::string("http://").size());
    std::string kind = request.matches[1];
    // atoi gives 0 for a missing or non-numeric hop, so a chain starts at hop 0.
    int hop = request.has_param("hop") ? std::atoi(request.get_param_value("hop").c_str()) : 0;
    std::string from = request.get_param_value("from");
    std::string next;
    // Hops 0 and 1 redirect back to the same kind with hop+1, so every kind except brandblast
    // takes two hops before its target. For example: click/video, then ?hop=1, then ?hop=2, then
    // the zzvideo link. Unknown kinds and "broken" also hop twice before their 404.
    if (hop < 2 && kind != "brandblast") {
        next = base + "/adserver/click/" + kind + "?hop=" + std::to_string(hop + 1) +
               "&from=__FROMAPP__";
    } else if (kind == "video") {
        // from is the value carried by the last hop, after the reader replaced "__FROMAPP__"; it
        // is appended as it is.
        next = "zzvideo://" + hostPart + "/adserver/video.mp4?from=" + from;
    } else if (kind == "landing") {
        next = base + "/adserver/landing?from=" + from;
    } else if (kind == "brandblast") {
        next = "zzbrandblast://" + hostPart + "/adserver/landing?from=__FROMAPP__";
    } else if (kind == "store") {
        next = "https://apps.store.velmo.example/app/id123456789?from=" + from;
    } else if (kind == "broken") {
        response.status = 404;
        response.set_content("no such click\n", "text/plain");
        return;
    } else {
        response.status = 404;
        return;
    }
    // Every redirect here uses 302, with the next link in Location.
    response.status = 302;
    response.set_header("Location", next);
}

}  // namespace velmo::backend
