/*
 * Parses and resolves addresses with libcurl's URL API. Each function builds its own CURLU handle,
 * held by a unique_ptr so it is cleaned up on every return path. Parts are read back through
 * part(), which copies libcurl's string and frees it. parseUrl accepts any scheme and leaves the
 * question of what may be fetched to isFetchableScheme. resolveLocation hands an absolute Location
 * back untouched and otherwise lets the parser resolve the reference against its base.
 */
#include "platform/http/HttpUrl.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace velmo::platform::http {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// Answers none both when libcurl fails and when the part is absent, so a missing query reads as
// none, not as an empty string.
std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned int flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

// RFC 3986: a scheme is a letter followed by letters, digits, "+", "-" or ".", then ":".
bool hasScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    for (char c : text.substr(1)) {
        if (c == ':') {
            return true;
        }
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return false;
}

}  // namespace

std::optional<ParsedUrl> parseUrl(const std::string& text, UrlSource source) {
    UrlHandle url(curl_url());
    // An empty text is refused before libcurl sees it.
    if (!url || text.empty()) {
        return std::nullopt;
    }
    // Without this flag libcurl would refuse any scheme it cannot fetch.
    unsigned int flags = CURLU_NON_SUPPORT_SCHEME;
    if (source == UrlSource::Location) {
        flags |= CURLU_ALLOW_SPACE | CURLU_URLENCODE;
    }
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK) {
        return std::nullopt;
    }
    ParsedUrl parsed;
    auto normalised = part(url.get(), CURLUPART_URL);
    auto scheme = part(url.get(), CURLUPART_SCHEME);
    if (!normalised || !scheme) {
        return std::nullopt;
    }
    parsed.text = *normalised;
    parsed.scheme = *scheme;
    parsed.host = part(url.get(), CURLUPART_HOST).value_or("");
    parsed.port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
    parsed.query = part(url.get(), CURLUPART_QUERY);
    return parsed;
}

std::optional<std::string> resolveLocation(const std::string& base, const std::string& location) {
    // Any scheme counts, so "mailto:x" also passes through as written, without normalising.
    if (hasScheme(location)) {
        return location;
    }
    UrlHandle url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
                    CURLUE_OK) {
        return std::nullopt;
    }
    // With a base in place, setting a relative reference resolves it.
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(),
                     CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE | CURLU_URLENCODE) != CURLUE_OK) {
        return std::nullopt;
    }
    // The resolved address in libcurl's normalised form.
    return part(url.get(), CURLUPART_URL);
}

bool isFetchableScheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https";
}

}  // namespace velmo::platform::http
