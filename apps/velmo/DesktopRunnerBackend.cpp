/*
 * Drives the GTK platform's GLib main loop in real time for the automation runner, and answers its
 * questions about web views, ad views and the interstitial's close button. Every wait is built
 * from turn, one blocking loop iteration bounded by a timer. runUntilIdle, advance and runUntil
 * repeat it and call afterTurn after each turn. navigatePage watches a view's navigation decisions
 * through a temporary observer.
 */
#include "DesktopRunnerBackend.h"

#include <glib.h>

#include <algorithm>
#include <chrono>

#include "platform/Log.h"
#include "platform/ScriptLiteral.h"
#include "platform/gtk/GtkAdView.h"

namespace velmo::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long waiting for idle keeps going: outstanding I/O is waited for up
// to this, and a loop that never runs dry (an animation) is left after it.
constexpr double kBackgroundWaitSeconds = 60;
// The non-blocking drain runs only during the first 5 s of a wait, counted from its start, so a
// loop that always has work cannot hold it forever.
constexpr double kBusyLoopSeconds = 5;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const platform::GtkWebView& desktopView(const platform::WebView& view) {
    // Every web view of the desktop platform is a WebKit one.
    return static_cast<const platform::GtkWebView&>(view);
}

}  // namespace

DesktopRunnerBackend::DesktopRunnerBackend(platform::GtkPlatform& platform) : platform_(platform) {}

std::string DesktopRunnerBackend::deviceName() const {
    return platform_.device().isTablet() ? "tablet" : "phone";
}

void DesktopRunnerBackend::turn(double seconds) {
    bool fired = false;
    // The wait is clamped to 0–1 s and turned into milliseconds: turn(0.05) waits at most 50 ms,
    // turn(3) at most 1000 ms.
    auto interval = static_cast<guint>(std::clamp(seconds, 0.0, 1.0) * 1000);
    guint wake = g_timeout_add(
        interval,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &fired);
    // The blocking iteration returns once any source dispatches, and the timer makes sure one does
    // within the interval.
    platform_.loop().iterate(true);
    // A timer that has not fired is removed so it cannot later write through its pointer to this
    // frame's flag.
    if (!fired)
        g_source_remove(wake);
}

void DesktopRunnerBackend::runUntilIdle(const std::function<void()>& afterTurn) {
    auto start = Clock::now();
    while (true) {
        // Ready events are drained without blocking. When none are left, the count of outstanding
        // background work decides whether to keep waiting in 50 ms turns.
        while (since(start) < kBusyLoopSeconds && platform_.loop().iterate(false))
            afterTurn();
        if (platform_.loop().backgroundWorkCount() <= 0)
            return;
        if (since(start) > kBackgroundWaitSeconds) {
            platform::log("automation: background work still running after 60 s; going on");
            return;
        }
        turn(0.05);
        afterTurn();
    }
}

void DesktopRunnerBackend::advance(double seconds, const std::function<void()>& afterTurn) {
    auto start = Clock::now();
    // Turns of at most 0.1 s run until the wall clock has moved on by `seconds`. advance(0.25)
    // gives turns of about 0.1, 0.1 and 0.05 s, then a wait for idle.
    for (double left = seconds; left > 0; left = seconds - since(start)) {
        turn(std::min(left, 0.1));
        afterTurn();
    }
    runUntilIdle(afterTurn);
}

bool DesktopRunnerBackend::runUntil(const std::function<bool()>& done, double seconds,
                                    const std::function<void()>& afterTurn) {
    auto start = Clock::now();
    while (!done()) {
        // `done` is checked before the clock, so a condition that is already true returns true at
        // once.
        if (since(start) >= seconds)
            return false;
        turn(0.05);
        afterTurn();
    }
    return true;
}

std::vector<std::shared_ptr<platform::WebView>> DesktopRunnerBackend::webViews() {
    std::vector<std::shared_ptr<platform::WebView>> views;
    for (auto& view : platform_.webViews())
        views.push_back(std::move(view));
    return views;
}

std::size_t DesktopRunnerBackend::loadCount(const platform::WebView& view) const {
    return desktopView(view).loads().size();
}

runner::LoadRecord DesktopRunnerBackend::load(const platform::WebView& view,
                                              std::size_t index) const {
    const auto& load = desktopView(view).loads().at(index);
    return {load.url, load.html};
}

std::size_t DesktopRunnerBackend::scriptCount(const platform::WebView& view) const {
    return desktopView(view).scripts().size();
}

std::string DesktopRunnerBackend::script(const platform::WebView& view, std::size_t index) const {
    return desktopView(view).scripts().at(index);
}

std::optional<bool> DesktopRunnerBackend::navigatePage(platform::WebView& view,
                                                       const std::string& url) {
    auto* page = dynamic_cast<platform::GtkWebView*>(&view);
    if (!page)
        return std::nullopt;
    // The page itself navigates (WebKit asks "decide-policy" for it); the
    // answer is the decision made for that address.
    std::optional<bool> decision;
    std::string wanted = platform::webKitComparableURL(url);
    // Only the first decision whose normalised address matches the requested one is kept;
    // decisions for other addresses are ignored.
    page->setDecisionObserver([&](const std::string& asked, bool allowed) {
        if (!decision && platform::webKitComparableURL(asked) == wanted)
            decision = allowed;
    });
    std::string script = "window.location.href = \"";
    platform::appendScriptStringLiteralBody(script, url, '"');
    script += "\";";
    page->evaluateUnrecorded(script);
    // Waits up to 10 s; if no decision came, the answer is none.
    runUntil([&] { return decision.has_value(); }, 10, [] {});
    // The observer captures locals by reference, so it is cleared before they go out of scope.
    page->setDecisionObserver({});
    return decision;
}

std::optional<bool> DesktopRunnerBackend::adViewDrawn(const ui::View& view) {
    // Drawn as the model stands now.
    platform_.host().renderNow();
    if (auto* layer = platform_.host().interstitial())
        layer->update();
    return platform::AdViewDrawing::isDrawn(view);
}

std::optional<bool> DesktopRunnerBackend::pressDrawnCloseButton() {
    auto* layer = platform_.host().interstitial();
    // With no interstitial layer there is no button to press, so the answer is false rather than
    // none.
    if (!layer)
        return false;
    layer->update();
    return layer->pressDrawnCloseButton();
}

std::optional<bool> DesktopRunnerBackend::closeButtonFocused() {
    auto* layer = platform_.host().interstitial();
    if (!layer)
        return false;
    layer->update();
    return layer->closeButtonFocused();
}

}  // namespace velmo::desktop
