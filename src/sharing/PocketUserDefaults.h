#pragma once

// The Pocket account: the user name in the stored preferences, the password
// in the platform's credential store (see StoredPassword.h).

#include <string>

namespace velmo {

class PocketUserDefaults {
  public:
    PocketUserDefaults() = delete;

    // Registers "readItLaterUsername" and "readItLaterPassword" = ""
    // (fallbacks) and moves a password an older version stored in the
    // preferences into the credential store.
    static void registerDefaultValues();

    // Logged in once both a user name and a password are stored.
    static bool isLoggedIn();

    static std::string readItLaterUsername();
    static void setReadItLaterUsername(const std::string& name);
    static std::string readItLaterPassword();
    static void setReadItLaterPassword(const std::string& password);
};

}  // namespace velmo
