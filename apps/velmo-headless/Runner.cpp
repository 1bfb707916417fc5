/*
 * Builds one run of the application on the headless platform and turns what it observes into
 * events on an EventSink: log lines, screen events, HTTP requests, notifications, preference
 * writes, and web view loads and scripts. The constructor installs the log sink, builds the
 * platform and the web view watcher, installs the observers, and then emits "started". launch
 * creates and starts the application delegate once. runUntilIdle and advance drive the run loop
 * and let the watcher report after every turn. The destructor tears down in a fixed order.
 */
#include "Runner.h"

#include <chrono>

#include "BackendRewrite.h"
#include "Classes/VelmoAppDelegate.h"
#include "ScreenEventReport.h"
#include "platform/Log.h"

namespace velmo::runner {
namespace {

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Only the directories, start date, device and offline state reach the platform here.
platform::HeadlessOptions platformOptions(const RunnerOptions& options) {
    platform::HeadlessOptions out;
    out.dataDirectory = options.dataDirectory;
    out.bundleDirectory = options.bundleDirectory;
    out.startDate = options.startDate.value_or(realNow());
    out.device = options.device == platform::Idiom::Tablet ? platform::Device::tablet()
                                                           : platform::Device::phone();
    out.offline = options.offline;
    return out;
}

}  // namespace

Runner::Runner(const RunnerOptions& options, EventSink& events) : events_(events) {
    // Lines logged while the platform is built are reported too.
    platform::setLogSink([this](std::string_view line) {
        // The sink captures this, so the log sink has to be cleared before the Runner is gone; the
        // destructor does that last.
        events_.emit("log", {{"line", std::string(line)}});
    });
    platform_ = std::make_unique<platform::HeadlessPlatform>(platformOptions(options));
    if (options.bundleVersion)
        platform_->bundle().setInfoValue("CFBundleVersion", *options.bundleVersion);
    // Built after the platform because it reads the platform's web views and reports through
    // events_.
    webViews_ = std::make_unique<WebViewWatcher>(*platform_, events_);
    // Observers are installed before "started" is emitted, so each request, notification or
    // preference write after it is reported.
    observe(options);

    // "now" is the virtual clock's start, and bundleVersion is read back from the bundle, so it
    // shows the override when one was given.
    Dictionary started{{"dataDir", options.dataDirectory},
                       {"bundle", options.bundleDirectory},
                       {"now", platform_->loop().now()},
                       {"device", options.device == platform::Idiom::Tablet ? "tablet" : "phone"},
                       {"offline", options.offline},
                       {"bundleVersion", platform_->bundle().infoString("CFBundleVersion")}};
    if (options.backend)
        started.set("backend", *options.backend);
    events_.emit("started", started);
}

Runner::~Runner() {
    // The application goes first, while the platform it reaches for is still
    // installed; the log sink last, so lines logged on the way are reported.
    notifications_.reset();
    app_.reset();
    QenvoAppDelegateBase::resetForTesting();
    platform_.reset();
    platform::setLogSink({});
}

void Runner::observe(const RunnerOptions& options) {
    platform_->host().setEventObserver([this](const platform::ScreenEvent& event) {
        auto [name, fields] = describeScreenEvent(event);
        events_.emit(name, fields);
    });
    auto& http = platform_->http();
    http.setRequestObserver([this](const platform::HttpRequest& request) {
        events_.emit("request", {{"method", request.method}, {"url", request.url}});
    });
    // With --backend, each outgoing request's URL goes through a BackendRewrite captured by value,
    // and it is replaced only when the rewriter returns a new address.
    if (options.backend) {
        http.setRequestRewriter(
            [rewrite = BackendRewrite(*options.backend)](platform::HttpRequest& request) {
                if (auto changed = rewrite.rewrite(request.url))
                    request.url = std::move(*changed);
            });
    }
    auto& center = platform_->notifications();
    // The registration is kept in notifications_, so the observer's life is bounded by that
    // member.
    notifications_ = platform::ObserverRegistration(
        center, center.addObserver("", nullptr, [this](const platform::Notification& notification) {
            events_.emit("notification", {{"name", notification.name}});
        }));
    platform_->preferences().setWriteObserver([this](const std::string& key, const Value& value) {
        events_.emit("preference", {{"key", key}, {"value", value}});
    });
}

// A second call returns false and does nothing. Otherwise the delegate gets finish-launching and
// then become-active, and the loop runs to idle, so the launch's own work is done and reported
// before this returns.
bool Runner::launch(const Dictionary& launchOptions) {
    if (app_)
        return false;
    app_ = VelmoAppDelegate::create();
    app_->applicationDidFinishLaunching(launchOptions);
    app_->applicationDidBecomeActive();
    runUntilIdle();
    return true;
}

// The watcher also reports once after the loop is idle, so activity from before this call is
// reported even when no turn ran.
void Runner::runUntilIdle() {
    auto& loop = platform_->loop();
    while (loop.runOnce())
        webViews_->report();
    webViews_->report();
}

// Negative seconds count as 0, so only work already due runs. Example: from 50 with 10 seconds and
// a timer at 55 that re-arms every 3 seconds, the clock stops at 55 and 58 and then ends at 60.
void Runner::advance(double seconds) {
    auto& loop = platform_->loop();
    double target = loop.now() + std::max(0.0, seconds);
    runUntilIdle();
    // Timer by timer, so each runs at its own time with what it causes.
    for (auto next = loop.nextDueDate(); next && *next <= target; next = loop.nextDueDate()) {
        loop.setDate(std::max(loop.now(), *next));
        runUntilIdle();
    }
    if (loop.now() < target)
        loop.setDate(target);
    runUntilIdle();
}

}  // namespace velmo::runner
