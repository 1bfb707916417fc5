#pragma once

// A read-later service's password: kept in the platform's credential store
// under its preference key, never in the preferences file. A password an
// older version left in the preferences is moved into the store when the
// defaults are registered at start.

#include <string>
#include <string_view>

namespace velmo::storedpassword {

std::string get(std::string_view key);
// The empty password removes the stored one.
void set(std::string_view key, const std::string& password);
// Moves a password found in the preferences into the store.
void moveOutOfPreferences(std::string_view key);

}  // namespace velmo::storedpassword
