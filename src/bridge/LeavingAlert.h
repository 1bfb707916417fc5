#pragma once

// The confirmation a story screen asks for before a tapped link leaves the
// application, and which addresses may then be handed to the system.

#include <string>
#include <string_view>

namespace velmo::leaving_alert {

inline constexpr std::string_view kProceed = "Proceed";
inline constexpr std::string_view kCancel = "Cancel";

// The alert's message for the address, by its scheme: a call for "tel", a
// mail for "mailto", an external page for anything else.
std::string message(std::string_view url, std::string_view appName);

// Only web pages, mail and calls leave the application; any other scheme
// (a script, a local file, another application's scheme) is never opened.
bool mayOpenExternally(std::string_view url);

// The scheme in lower case ("" when there is none).
std::string scheme(std::string_view url);

}  // namespace velmo::leaving_alert
