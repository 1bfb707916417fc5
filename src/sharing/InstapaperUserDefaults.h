#pragma once

// The Instapaper account's stored preferences. Only the fallbacks and the
// account name live here for now; how the password is kept is decided with
// the read-later service.

#include <string>

namespace velmo {

class InstapaperUserDefaults {
  public:
    InstapaperUserDefaults() = delete;

    // Registers "instapaperUsername" and "instapaperPassword" = "" (fallbacks).
    static void registerDefaultValues();

    static std::string instapaperUsername();
    static void setInstapaperUsername(const std::string& name);
};

}  // namespace velmo
