#pragma once

// Addresses as the HTTP client reads them: parsed with libcurl's URL parser,
// which is also the one that fetches them, so both agree on what they mean.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::platform::http {

struct ParsedUrl {
    std::string text;    // normalised
    std::string scheme;  // lower case
    std::string host;
    std::string port;  // the scheme's default when none is written
    // The part after "?" (without it); none when the address has no "?".
    std::optional<std::string> query;
};

enum class UrlSource {
    Request,   // as given by the caller: must be a well-formed address
    Location,  // from a server's Location header: spaces and raw bytes are escaped
};

// The address with any scheme, or none when it is not an absolute address.
std::optional<ParsedUrl> parseUrl(const std::string& text, UrlSource source);

// A Location header resolved against the address that sent it. An absolute
// Location is answered as written; none when it cannot be resolved.
std::optional<std::string> resolveLocation(const std::string& base, const std::string& location);

// Only these are ever fetched.
bool isFetchableScheme(std::string_view scheme);

}  // namespace velmo::platform::http
