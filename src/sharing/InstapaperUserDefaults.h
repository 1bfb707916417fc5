#pragma once

// The Instapaper account: the user name in the stored preferences, the
// password in the platform's credential store (see StoredPassword.h).

#include <string>

namespace velmo {

class InstapaperUserDefaults {
  public:
    InstapaperUserDefaults() = delete;

    // Registers "instapaperUsername" and "instapaperPassword" = "" (fallbacks)
    // and moves a password an older version stored in the preferences into
    // the credential store.
    static void registerDefaultValues();

    // Logged in once a user name is stored (Instapaper accounts may have no
    // password).
    static bool isLoggedIn();

    static std::string instapaperUsername();
    static void setInstapaperUsername(const std::string& name);
    static std::string instapaperPassword();
    static void setInstapaperPassword(const std::string& password);
};

}  // namespace velmo
