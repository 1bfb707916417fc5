#pragma once

// The Pocket account's stored preferences. Only the fallbacks and the account
// name live here for now; how the password is kept is decided with the
// read-later service.

#include <string>

namespace velmo {

class PocketUserDefaults {
  public:
    PocketUserDefaults() = delete;

    // Registers "readItLaterUsername" and "readItLaterPassword" = "" (fallbacks).
    static void registerDefaultValues();

    static std::string readItLaterUsername();
    static void setReadItLaterUsername(const std::string& name);
};

}  // namespace velmo
