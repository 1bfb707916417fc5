#include "qxkernel/Metrics/QXMetrics.h"

#include <atomic>
#include <mutex>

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

std::mutex metricsLock;
std::shared_ptr<QXMetrics>& current() {
    static std::shared_ptr<QXMetrics> metrics;
    return metrics;
}

// Set once the phone model has gone to a page; never cleared while the
// process lives, so a new object after a return to the foreground does not
// send it again.
std::atomic<bool> startupMetricsRecorded{false};

// The call with its argument as a double-quoted literal: a path comes from
// pages too, and must never end the literal and run as script.
std::string scriptCall(std::string_view function, std::string_view argument) {
    std::string script(function);
    script += "(\"";
    platform::appendScriptStringLiteralBody(script, argument, '"');
    script += "\");";
    return script;
}

}  // namespace

std::shared_ptr<QXMetrics> QXMetrics::instance() {
    {
        std::lock_guard guard(metricsLock);
        if (current())
            return current();
    }
    auto made = initWithWebView(platform::current().makeWebView());
    std::lock_guard guard(metricsLock);
    if (!current())
        current() = std::move(made);
    return current();
}

bool QXMetrics::hasInstance() {
    std::lock_guard guard(metricsLock);
    return current() != nullptr;
}

void QXMetrics::shutdown() {
    std::shared_ptr<QXMetrics> leaving;
    {
        std::lock_guard guard(metricsLock);
        leaving.swap(current());
    }
    // Released here, outside the lock: its web view and timers go with it.
}

void QXMetrics::resetSession() {
    auto& cookies = platform::current().cookies();
    for (std::string_view name : kVisitCookies)
        cookies.deleteCookiesNamed(name);
}

void QXMetrics::resetForTesting() {
    shutdown();
    startupMetricsRecorded = false;
}

std::shared_ptr<QXMetrics> QXMetrics::initWithWebView(std::shared_ptr<platform::WebView> webView) {
    if (!webView)
        return nullptr;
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
        if (answer.empty()) {
            self->scheduleProbe();
            return;
        }
        self->isReady_ = true;
        self->recordStartupMetrics();
    });
}

void QXMetrics::recordStartupMetrics() {
    if (startupMetricsRecorded.exchange(true))
        return;
    runJS(scriptCall("recordPhoneModel", deviceInfoString()));
}

void QXMetrics::recordContentView(const std::string& path) {
    if (isReady_) {
        runJS(scriptCall("recordContentView", path.starts_with("/") ? path : "/" + path));
        return;
    }
    if (!deviceIsOnline())
        return;
    std::weak_ptr<QXMetrics> weakSelf = weak_from_this();
    platform::mainLoop().schedule(kRetryInterval, [weakSelf, path] {
        if (auto self = weakSelf.lock())
            self->recordContentView(path);
    });
}

bool QXMetrics::deviceIsOnline() const {
    std::string host;
    if (auto reachability = QXConfigManager::dictionaryForKey(config::kReachability))
        host = reachability->get(config::kTestHost).stringOr("");
    return platform::current().network().isReachable(host);
}

void QXMetrics::runJS(const std::string& script, platform::ScriptCompletion completion) {
    webView_->evaluateJavaScript(script, std::move(completion));
}

std::string QXMetrics::deviceInfoString() {
    const platform::Device& device = platform::current().device();
    if (device.model.empty() || device.systemVersion.empty())
        return "Apple/Unknown";
    double scale = device.scale > 0 ? device.scale : 1.0;
    auto width = static_cast<long long>(device.screenSize.width * scale);
    auto height = static_cast<long long>(device.screenSize.height * scale);
    return "Apple/" + device.model + "/" + std::to_string(width) + "x" + std::to_string(height) +
           "/" + device.systemVersion;
}

}  // namespace velmo
