/*
 * Adapts a HeadlessPlatform to the RunnerBackend interface. The constructor turns RunnerOptions
 * into HeadlessOptions and owns the resulting platform. The loop methods drive its run loop and
 * call afterTurn after every turn that ran. The web view queries read the loads and scripts the
 * headless web views record. The read-only queries cast views without a check, while navigatePage
 * and setScriptAnswer check the view's kind and report failure instead.
 */
#include "HeadlessRunnerBackend.h"

#include <algorithm>
#include <chrono>

#include "platform/adkit/ServerAdViewKit.h"

namespace velmo::runner {
namespace {

// Wall-clock seconds since 1970 as a double, with fractional seconds kept; used only when no start
// date was given.
double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

platform::HeadlessOptions platformOptions(const RunnerOptions& options) {
    platform::HeadlessOptions out;
    out.dataDirectory = options.dataDirectory;
    out.bundleDirectory = options.bundleDirectory;
    out.startDate = options.startDate.value_or(realNow());
    // Any idiom other than Tablet gets the phone device.
    out.device = options.device == platform::Idiom::Tablet ? platform::Device::tablet()
                                                           : platform::Device::phone();
    out.device.passLibraryAvailable = options.wallet;
    out.offline = options.offline;
    if (options.audience)
        out.audienceEndpoint = *options.audience;
    if (options.storeDomain)
        out.appStore.domain = *options.storeDomain;
    if (options.location)
        out.location =
            platform::LocationCoordinate::at(options.location->first, options.location->second);
    // --ad-server is only a switch: the address set is the ad kit's default, never one taken from
    // the options.
    if (options.adServer)
        out.adServerAddress = platform::adkit::kDefaultAdServerAddress;
    // The option holds hexadecimal text that parseRunnerOptions already refused when tokenFromHex
    // could not read it; here it is converted to the token itself.
    if (options.pushToken)
        out.pushToken = platform::tokenFromHex(*options.pushToken);
    return out;
}

// Callers must pass views of this platform: the cast is unchecked.
const platform::HeadlessWebView& recording(const platform::WebView& view) {
    // Every web view of the headless platform is a recording one.
    return static_cast<const platform::HeadlessWebView&>(view);
}

}  // namespace

HeadlessRunnerBackend::HeadlessRunnerBackend(const RunnerOptions& options)
    : platform_(std::make_unique<platform::HeadlessPlatform>(platformOptions(options))) {
    // The override is written into the bundle's info after the platform is built, so anything the
    // platform reads while it is being constructed sees the shipped value.
    if (options.bundleVersion)
        platform_->bundle().setInfoValue("CFBundleVersion", *options.bundleVersion);
}

HeadlessRunnerBackend::~HeadlessRunnerBackend() = default;

std::string HeadlessRunnerBackend::deviceName() const {
    return platform_->device().isTablet() ? "tablet" : "phone";
}

// Turns run until runOnce reports that nothing was done; afterTurn runs after each turn that ran,
// and not once more at idle.
void HeadlessRunnerBackend::runUntilIdle(const std::function<void()>& afterTurn) {
    auto& loop = platform_->loop();
    while (loop.runOnce())
        afterTurn();
}

// Negative seconds count as 0. Example: now 100, seconds 5, timers due at 102 and 104, the first
// scheduling one at 103: target 105; the clock stops at 102, 103 and 104 with a run at each, then
// ends at 105 with a last idle run.
void HeadlessRunnerBackend::advance(double seconds, const std::function<void()>& afterTurn) {
    auto& loop = platform_->loop();
    double target = loop.now() + std::max(0.0, seconds);
    runUntilIdle(afterTurn);
    // Timer by timer, so each runs at its own time with what it causes.
    for (auto next = loop.nextDueDate(); next && *next <= target; next = loop.nextDueDate()) {
        // The max keeps the clock from moving backward when a timer is already overdue.
        loop.setDate(std::max(loop.now(), *next));
        runUntilIdle(afterTurn);
    }
    // When the last timer fell exactly on the target, the clock is not set again.
    if (loop.now() < target)
        loop.setDate(target);
    runUntilIdle(afterTurn);
}

// Converts each headless web view pointer into the base WebView pointer the interface returns.
std::vector<std::shared_ptr<platform::WebView>> HeadlessRunnerBackend::webViews() {
    std::vector<std::shared_ptr<platform::WebView>> views;
    for (auto& view : platform_->webViews())
        views.push_back(std::move(view));
    return views;
}

std::size_t HeadlessRunnerBackend::loadCount(const platform::WebView& view) const {
    return recording(view).loads().size();
}

// Reports only whether the load carried inline HTML, not the HTML itself; at() throws
// std::out_of_range for an index past the recorded loads.
LoadRecord HeadlessRunnerBackend::load(const platform::WebView& view, std::size_t index) const {
    const auto& load = recording(view).loads().at(index);
    return {load.url, load.html.has_value()};
}

std::size_t HeadlessRunnerBackend::scriptCount(const platform::WebView& view) const {
    return recording(view).scripts().size();
}

std::string HeadlessRunnerBackend::script(const platform::WebView& view, std::size_t index) const {
    return recording(view).scripts().at(index);
}

// Unlike the queries, this checks the view's kind: nullopt for a view that is not headless,
// otherwise whatever navigate answers.
std::optional<bool> HeadlessRunnerBackend::navigatePage(platform::WebView& view,
                                                        const std::string& url) {
    auto* headless = dynamic_cast<platform::HeadlessWebView*>(&view);
    if (!headless)
        return std::nullopt;
    return headless->navigate(url);
}

bool HeadlessRunnerBackend::setScriptAnswer(platform::WebView& view, const std::string& script,
                                            const std::string& value) {
    // Gives false only when the view is not headless; otherwise it hands the script text and its
    // answer to the view.
    auto* headless = dynamic_cast<platform::HeadlessWebView*>(&view);
    if (!headless)
        return false;
    headless->answerScript(script, value);
    return true;
}

bool HeadlessRunnerBackend::setNetworkOnline(bool online) {
    // Reports success unconditionally.
    platform_->setOffline(!online);
    return true;
}

bool HeadlessRunnerBackend::setClock(double secondsSince1970) {
    // Only sets the date; this method runs no loop turn afterwards.
    platform_->loop().setDate(secondsSince1970);
    return true;
}

}  // namespace velmo::runner
