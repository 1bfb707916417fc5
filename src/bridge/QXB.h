#pragma once

// The bridge's settings and its one-time set-up (once per application
// context).
//
// initialize() registers the bridge's own command set. It runs before the
// bridge is first used (the dispatcher and the registration calls make sure
// of it) and application start-up calls it explicitly; it registers once, so
// a later call never puts the bridge's classes back over ones the
// application registered since.

#include <string_view>

namespace velmo {

class QXB {
  public:
    QXB() = delete;

    static void initialize();
    static bool isInitialized();

    // Diagnostic lines are written only above level 1 (the initial level).
    static int logLevel();
    static void setLogLevel(int level);

    // Writes "operation: text" when the log level is above 1.
    static void diagnostic(std::string_view operation, std::string_view text);
};

}  // namespace velmo
