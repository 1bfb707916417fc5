#pragma once

// Recipients typed in one field: "a@x.org, b@y.org" and back. Used by the
// composers' forms and the addresses they hand to the desktop.

#include <string>
#include <string_view>
#include <vector>

namespace velmo::ui {

// The entries between commas, trimmed; empty entries are dropped.
std::vector<std::string> splitAddressList(std::string_view text);
// The entries joined with ", ".
std::string joinAddressList(const std::vector<std::string>& addresses);
// The entries percent-encoded one by one (all but the unreserved characters
// and "@", "+") and joined with ",", as the path of a "mailto:" or "sms:"
// address.
std::string encodedAddressPath(const std::vector<std::string>& addresses);

}  // namespace velmo::ui
