#pragma once

// The browser identification string of the platform's web views
// ("navigator.userAgent"), sent by requests that must look like the page's
// own (ad servers, ad click followers). It is read once, from a throw-away
// web view of its own, and kept for the life of the application context.
// Main run loop only.

#include <functional>
#include <optional>
#include <string>

namespace velmo::platform {

class WebUserAgent {
  public:
    WebUserAgent() = delete;

    // The string once it has been read; none before.
    static std::optional<std::string> current();
    // Calls back with the string: at once (on a later turn) when it is
    // known, else when the throw-away web view answers. An empty answer is
    // passed on but not kept, so a later call asks again.
    static void read(std::function<void(const std::string&)> completion);
};

}  // namespace velmo::platform
