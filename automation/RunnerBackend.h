#pragma once

// What the automation runner needs from the platform it drives. The headless
// runner drives the virtual clock; the desktop reader drives GLib's main loop
// in real time. Everything else (commands, events, state) is shared.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/adkit/ServerAdViewKit.h"
#include "platform/ui/ScreenRecord.h"

namespace velmo::runner {

// One load a web view was asked for: the address, or the base address of
// HTML loaded as text.
struct LoadRecord {
    std::string url;
    bool html = false;
};

class RunnerBackend {
  public:
    virtual ~RunnerBackend() = default;

    virtual platform::Platform& platform() = 0;
    // The recorded screen model: events, the alerts on screen, the front
    // screen and its list.
    virtual ui::ScreenRecord& screens() = 0;
    // "phone" or "tablet".
    virtual std::string deviceName() const = 0;

    // Runs everything due now (waiting for registered background work) until
    // nothing is left; afterTurn runs after every turn of the loop.
    virtual void runUntilIdle(const std::function<void()>& afterTurn) = 0;
    // Lets `seconds` pass: virtual time headless, real time on the desktop.
    virtual void advance(double seconds, const std::function<void()>& afterTurn) = 0;

    // The web views alive, oldest first, and what each was asked to do.
    virtual std::vector<std::shared_ptr<platform::WebView>> webViews() = 0;
    virtual std::size_t loadCount(const platform::WebView& view) const = 0;
    virtual LoadRecord load(const platform::WebView& view, std::size_t index) const = 0;
    virtual std::size_t scriptCount(const platform::WebView& view) const = 0;
    virtual std::string script(const platform::WebView& view, std::size_t index) const = 0;

    // The page in the view navigates to the URL as a page script or a link
    // would, so the application's should-start callback decides. Answers
    // whether the navigation was allowed; none when that could not be told.
    virtual std::optional<bool> navigatePage(platform::WebView& view, const std::string& url) = 0;

    // Switches the whole network off or on (availability and HTTP). False
    // where that cannot be done.
    virtual bool setNetworkOnline(bool /*online*/) { return false; }
    // Sets the clock (seconds since 1970). False where time is real.
    virtual bool setClock(double /*secondsSince1970*/) { return false; }

    // The ad kits that ask the ad server over HTTP, oldest first (the
    // headless runner's with --ad-server, the desktop's always).
    virtual std::vector<std::shared_ptr<platform::adkit::ServerAdViewKit>> serverAdKits() {
        return {};
    }
    // Whether the window draws what the ad view holds now; none where
    // nothing is drawn (headless).
    virtual std::optional<bool> adViewDrawn(const ui::View& /*view*/) { return std::nullopt; }
    // The interstitial's close button as the window shows it: pressed as the
    // reader would (false while it is not shown); none where the backend
    // draws no button, so the runner presses the kit's.
    virtual std::optional<bool> pressDrawnCloseButton() { return std::nullopt; }
    // Whether the drawn close button has the keyboard focus; none headless.
    virtual std::optional<bool> closeButtonFocused() { return std::nullopt; }

    // From now on the view answers the script (that exact text) with the
    // value, standing in for the page's own script. False where pages run
    // their scripts themselves.
    virtual bool setScriptAnswer(platform::WebView& /*view*/, const std::string& /*script*/,
                                 const std::string& /*value*/) {
        return false;
    }
};

}  // namespace velmo::runner
