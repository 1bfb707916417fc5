// The stand-in ad server of a headless run (what ad requests get), the ad
// views that ask the ad server over HTTP (what they show, tapping one), and
// the reader closing the interstitial on screen.

#include <cmath>

#include "CommandTable.h"
#include "Runner.h"
#include "RunnerBackend.h"
#include "platform/headless/HeadlessPlatform.h"

namespace velmo::runner {
namespace {

// Only the headless platform has a stand-in ad server to instruct.
platform::HeadlessPlatform* headlessPlatform(Runner& runner) {
    // The dynamic_cast yields null on any other platform, which ad and adClose test before
    // touching an ad server.
    return dynamic_cast<platform::HeadlessPlatform*>(&runner.platform());
}

CommandResult ad(Runner& runner, const Dictionary& request) {
    auto* headless = headlessPlatform(runner);
    if (!headless)
        return CommandResult::fail("ad answers can only be set on the headless platform");

    // A missing or non-string "answer" gives null here and fails with the same text as an unknown
    // word.
    const std::string* kind = request.get("answer").string();
    if (!kind)
        return CommandResult::fail("\"answer\" must be \"received\", \"failed\" or \"none\"");
    // "after" defaults to 0 and may be an integer or a real: 2.5 passes, while -1, NaN or 3601
    // fail.
    double after = 0;
    if (const Value* value = request.find("after")) {
        if (!value->isInteger() && !value->isReal())
            return CommandResult::fail("\"after\" must be a number of seconds");
        after = value->doubleValue();
        if (!std::isfinite(after) || after < 0 || after > 3600)
            return CommandResult::fail("\"after\" must be between 0 and 3600");
    }
    // The code defaults to 0 and only the "failed" answer uses it.
    int code = 0;
    if (const Value* value = request.find("code")) {
        if (!value->isInteger())
            return CommandResult::fail("\"code\" must be an integer");
        code = static_cast<int>(value->intValue());
    }

    platform::HeadlessAdAnswer answer;
    if (*kind == "received") {
        answer = platform::HeadlessAdAnswer::received(after);
    } else if (*kind == "failed") {
        answer = platform::HeadlessAdAnswer::failed(code, after);
    } else if (*kind == "none") {
        answer = platform::HeadlessAdAnswer::none();
    } else {
        return CommandResult::fail("\"answer\" must be \"received\", \"failed\" or \"none\"");
    }

    // The answer is both stored on the server and handed to the requests already in flight; the
    // count of those is returned as "answered" once the loop has run idle.
    auto& server = headless->adServer();
    server.setAnswer(answer);
    int answered = server.answerRequestsInFlight(answer);
    runner.runUntilIdle();
    return CommandResult::done({{"answered", answered}});
}

// The headless ad server's interstitial is tried first; only when there is none are the ad kits
// that ask the server over HTTP searched.
CommandResult adClose(Runner& runner, const Dictionary&) {
    if (auto* headless = headlessPlatform(runner)) {
        if (auto interstitial = headless->adServer().interstitialOnScreen()) {
            if (!interstitial->pressCloseButton())
                return CommandResult::fail("the interstitial's close button is not shown yet");
            runner.runUntilIdle();
            return CommandResult::done();
        }
    }
    // An interstitial from the ad server: through the button the window
    // draws, where it draws one.
    for (const auto& kit : runner.backend().serverAdKits()) {
        if (!kit->isShowingInterstitial())
            continue;
        // An empty optional means the window draws no close button, so the kit's own button is
        // pressed instead; the bool inside tells whether a press happened. Only the first kit
        // showing an interstitial is handled.
        auto pressed = runner.backend().pressDrawnCloseButton();
        if (!pressed)
            pressed = kit->pressCloseButton();
        if (!*pressed)
            return CommandResult::fail("the interstitial's close button is not shown yet");
        runner.runUntilIdle();
        return CommandResult::done();
    }
    return CommandResult::fail("no interstitial ad is on screen");
}

// What the ad views that ask the ad server over HTTP show: the kit's
// requests and answer, what its view holds and, on the desktop, whether the
// window draws it.
CommandResult adViews(Runner& runner, const Dictionary&) {
    auto& backend = runner.backend();
    Array views;
    // There is one entry per ad kit, in the order the backend lists them.
    for (const auto& kit : backend.serverAdKits()) {
        Dictionary entry{
            {"interstitial", kit->kind() == platform::AdKind::Interstitial},
            {"requests", static_cast<std::int64_t>(kit->requestURLs().size())},
            {"requesting", kit->isRequesting()},
            {"mraidState", std::string(platform::adkit::mraidStateName(kit->mraidState()))}};
        if (const auto& shown = kit->shownCreative()) {
            // The creative's kind, as an integer, indexes this table to give its name.
            static constexpr const char* kKinds[] = {"image", "text", "richmedia", "external"};
            entry.set("shows", std::string(kKinds[static_cast<int>(shown->kind)]));
            entry.set("clickURL", shown->clickURL);
        }
        if (!kit->requestURLs().empty())
            entry.set("lastRequest", kit->requestURLs().back());
        if (kit->isShowingInterstitial()) {
            entry.set("showing", true);
            entry.set("closeButton", kit->isCloseButtonVisible());
            // Whether the close button has focus is reported only when the backend can tell.
            if (auto focused = backend.closeButtonFocused())
                entry.set("closeButtonFocused", *focused);
        }
        if (auto view = kit->attachedView()) {
            Dictionary holds{
                {"image", view->image().has_value()},
                {"text", view->text().has_value()},
                {"webView", view->webView() != nullptr},
                {"onScreen", view->superview() != nullptr || kit->isShowingInterstitial()}};
            // "drawn" appears only where the backend knows whether the window draws the view.
            if (auto drawn = backend.adViewDrawn(*view))
                holds.set("drawn", *drawn);
            entry.set("view", holds);
        }
        views.push_back(Value(entry));
    }
    return CommandResult::done({{"adViews", Value(views)}});
}

// The reader taps the newest image or text ad on show.
CommandResult adTap(Runner& runner, const Dictionary&) {
    auto kits = runner.backend().serverAdKits();
    // Walking backwards makes the last kit in the backend's list win; rich-media and external
    // creatives are passed over.
    for (auto it = kits.rbegin(); it != kits.rend(); ++it) {
        const auto& shown = (*it)->shownCreative();
        if (shown && (shown->kind == platform::adkit::AdCreativeKind::Image ||
                      shown->kind == platform::adkit::AdCreativeKind::Text)) {
            (*it)->tap();
            runner.runUntilIdle();
            return CommandResult::done({{"clickURL", shown->clickURL}});
        }
    }
    return CommandResult::fail(
        "no image or text ad is on show (is the runner started with --ad-server?)");
}

}  // namespace

// Four names are registered here: ad, ad-close, ad-views and ad-tap.
void addAdCommands(CommandTable& table) {
    table.add("ad", ad);
    table.add("ad-close", adClose);
    table.add("ad-views", adViews);
    table.add("ad-tap", adTap);
}

}  // namespace velmo::runner
