#pragma once

// Outside text inside a script string literal. Pages receive answers, paths
// and events as calls such as Api.clientCallback( '7', '...' ): whatever the
// text holds, it must stay one string literal that delivers the same text,
// never end the literal early and never run as script.

#include <string>
#include <string_view>

namespace velmo::platform {

// The text escaped for a literal delimited by `quote` (' or "): the
// backslash, that quote, line breaks (CR, LF, U+2028, U+2029) and the other
// control characters become escapes; everything else is left as it is, so
// ordinary text reads the same as before.
std::string scriptStringLiteralBody(std::string_view text, char quote);

// Appends the escaped text to `out` (for callers building a script).
void appendScriptStringLiteralBody(std::string& out, std::string_view text, char quote);

}  // namespace velmo::platform
