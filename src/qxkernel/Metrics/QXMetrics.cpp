/*
 * Drives a hidden web view that loads the configured metrics page and passes recorded paths to its
 * script functions. instance() keeps one object per application context and builds it through
 * initWithWebView, which loads the page and starts a timer. Each timer tick asks the page whether
 * its functions are loaded and reschedules until a non-empty answer marks the object ready, at
 * which point the device string is sent once per context. recordContentView sends a path at once
 * when ready and otherwise retries later while the device is online. Timer and script callbacks
 * hold only weak references, so an object dropped by shutdown() stops them.
 */
#include "qxkernel/Metrics/QXMetrics.h"

#include "platform/AppContext.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ScriptLiteral.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {

namespace {

constexpr std::string_view kMetricsHTML = "MetricsHTML";
constexpr std::string_view kGAWebPropertyId = "GAWebPropertyId";
constexpr std::string_view kVisitCookies[] = {"__utmb", "__utmc"};

// The object of the application context, and whether the phone model has
// gone to a page: set once and never cleared while the context lives, so a
// new object after a return to the foreground does not send it again.
struct MetricsState {
    std::shared_ptr<QXMetrics> metrics;
    bool startupMetricsRecorded = false;
};

// The state lives in the current application context, so each context has its own object and its
// own record of the device string.
MetricsState& state() {
    return platform::AppContext::current().get<MetricsState>();
}

std::shared_ptr<QXMetrics>& current() {
    return state().metrics;
}

// The call with its argument as a double-quoted literal: a path comes from
// pages too, and must never end the literal and run as script.
std::string scriptCall(std::string_view function, std::string_view argument) {
    // For example ("recordContentView", "/News") gives recordContentView("/News");. The argument
    // body is written by appendScriptStringLiteralBody with '"' as the quote.
    std::string script(function);
    script += "(\"";
    platform::appendScriptStringLiteralBody(script, argument, '"');
    script += "\");";
    return script;
}

}  // namespace

std::shared_ptr<QXMetrics> QXMetrics::instance() {
    VELMO_ASSERT_MAIN_THREAD();
    if (!current())
        current() = initWithWebView(platform::current().makeWebView());
    return current();
}

bool QXMetrics::hasInstance() {
    VELMO_ASSERT_MAIN_THREAD();
    return current() != nullptr;
}

void QXMetrics::shutdown() {
    VELMO_ASSERT_MAIN_THREAD();
    // Swapped out first: its web view and timers go with it, and may reach
    // for the metrics as they go.
    std::shared_ptr<QXMetrics> leaving;
    // The object is destroyed when leaving goes out of scope, and by then current() is already
    // null.
    leaving.swap(current());
}

void QXMetrics::resetSession() {
    VELMO_ASSERT_MAIN_THREAD();
    auto& cookies = platform::current().cookies();
    for (std::string_view name : kVisitCookies)
        cookies.deleteCookiesNamed(name);
}

std::shared_ptr<QXMetrics> QXMetrics::initWithWebView(std::shared_ptr<platform::WebView> webView) {
    if (!webView)
        return nullptr;
    // The object is owned by a shared_ptr before configureWebView runs, because scheduleProbe uses
    // weak_from_this, which is empty until a shared_ptr owns the object.
    std::shared_ptr<QXMetrics> metrics(new QXMetrics(std::move(webView)));
    if (!metrics->configureWebView())
        return nullptr;
    return metrics;
}

QXMetrics::QXMetrics(std::shared_ptr<platform::WebView> webView) : webView_(std::move(webView)) {}

QXMetrics::~QXMetrics() {
    probeTimer_.cancel();
    if (webView_)
        webView_->stopLoading();
}

bool QXMetrics::configureWebView() {
    auto section = QXConfigManager::dictionaryForKey(config::kMetrics);
    if (!section) {
        QX_LOG_WARNING(
            "Metrics configuration section missing from ConfigManager.  Metrics will be broken.");
        return false;
    }
    // A non-empty GAWebPropertyId refuses the configuration even when MetricsHTML is also set.
    if (const std::string* propertyId = section->get(kGAWebPropertyId).string();
        propertyId && !propertyId->empty()) {
        // An obsolete setting: the configuration is refused, but the
        // application goes on without metrics.
        QX_LOG_ERROR(
            "InvalidArgumentException: GAWebPropertyId is no longer supported - use MetricsHTML "
            "instead.");
        return false;
    }
    const std::string* address = section->get(kMetricsHTML).string();
    // A missing or empty MetricsHTML gives no object, and nothing is logged.
    if (!address || address->empty())
        return false;

    webView_->setHidden(true);
    webView_->setDataDetectorsNone();
    webView_->stopLoading();
    webView_->loadRequest(*address);
    scheduleProbe();
    return true;
}

void QXMetrics::scheduleProbe() {
    std::weak_ptr<QXMetrics> weakSelf = weak_from_this();
    // Assigning replaces any earlier timer. The weak capture makes a tick that fires after the
    // object is gone do nothing.
    probeTimer_ = platform::ScopedTimer(platform::mainLoop().schedule(kProbeInterval, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->startupTimerFired();
    }));
}

void QXMetrics::startupTimerFired() {
    std::weak_ptr<QXMetrics> weakSelf = weak_from_this();
    runJS("metricsFunctionsLoaded();", [weakSelf](const std::string& answer) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // An empty answer means the page's functions are not there yet, so the page is probed
        // again after kProbeInterval (2 s).
        if (answer.empty()) {
            self->scheduleProbe();
            return;
        }
        self->isReady_ = true;
        self->recordStartupMetrics();
    });
}

void QXMetrics::recordStartupMetrics() {
    // The flag is kept in the context state, not in the object, so an object made after shutdown()
    // does not send the device string again.
    bool& recorded = state().startupMetricsRecorded;
    if (recorded)
        return;
    recorded = true;
    runJS(scriptCall("recordPhoneModel", deviceInfoString()));
}

void QXMetrics::recordContentView(const std::string& path) {
    VELMO_ASSERT_MAIN_THREAD();
    if (isReady_) {
        // For example "News" is sent as "/News", and "/News" is sent unchanged.
        runJS(scriptCall("recordContentView", path.starts_with("/") ? path : "/" + path));
        return;
    }
    if (!deviceIsOnline())
        return;
    std::weak_ptr<QXMetrics> weakSelf = weak_from_this();
    // Each retry keeps its own copy of the path and comes back here after kRetryInterval (1 s). It
    // repeats until the object is ready or the device is found offline.
    platform::mainLoop().schedule(kRetryInterval, [weakSelf, path] {
        if (auto self = weakSelf.lock())
            self->recordContentView(path);
    });
}

bool QXMetrics::deviceIsOnline() const {
    std::string host;
    // With no Reachability section the host stays empty and is passed on as it is.
    if (auto reachability = QXConfigManager::dictionaryForKey(config::kReachability))
        host = reachability->get(config::kTestHost).stringOr("");
    return platform::current().network().isReachable(host);
}

void QXMetrics::runJS(const std::string& script, platform::ScriptCompletion completion) {
    VELMO_ASSERT_MAIN_THREAD();
    webView_->evaluateJavaScript(script, std::move(completion));
}

std::string QXMetrics::deviceInfoString() {
    const platform::Device& device = platform::current().device();
    if (device.model.empty() || device.systemVersion.empty())
        return "Apple/Unknown";
    // A scale of zero or less counts as 1. For example a 375 × 667 screen at scale 2 gives
    // "750x1334"; fractional products are truncated by the cast.
    double scale = device.scale > 0 ? device.scale : 1.0;
    auto width = static_cast<long long>(device.screenSize.width * scale);
    auto height = static_cast<long long>(device.screenSize.height * scale);
    return "Apple/" + device.model + "/" + std::to_string(width) + "x" + std::to_string(height) +
           "/" + device.systemVersion;
}

}  // namespace velmo
