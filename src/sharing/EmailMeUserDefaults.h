#pragma once

// The mail-to-me service's stored preference: the reader's own address.

#include <string>

namespace velmo {

class EmailMeUserDefaults {
  public:
    EmailMeUserDefaults() = delete;

    // Registers "emailMeAddress" = "" (a fallback, never stored).
    static void registerDefaultValues();

    // Logged in once an address is stored.
    static bool isLoggedIn();

    static std::string emailMeAddress();
    static void setEmailMeAddress(const std::string& address);
};

}  // namespace velmo
