/*
 * Decides whether a host belongs to the configured store domain and whether a URL may be opened
 * outside the application, comparing letters case-insensitively in ASCII.
 */
#include "platform/AppStore.h"

#include <cctype>

#include "platform/http/HttpUrl.h"

namespace velmo::platform {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each byte goes through unsigned char first, since std::tolower on a negative char value
        // is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

bool hostIsOnDomain(std::string_view host, std::string_view domain) {
    if (domain.empty() || host.size() < domain.size())
        return false;
    if (host.size() == domain.size())
        return equalsIgnoringCase(host, domain);
    // "evilstore.example" is not on "store.example": the match starts at a dot.
    std::size_t start = host.size() - domain.size();
    // Indexing start - 1 is in range because host is strictly longer here, so start is at least 1;
    // "shop.store.example" on "store.example" gives start 5, and host[4] is the dot.
    return host[start - 1] == '.' && equalsIgnoringCase(host.substr(start), domain);
}

bool AppStore::isStoreHost(std::string_view host) const {
    return hostIsOnDomain(host, settings_.domain);
}

bool AppStore::isOpenableStoreLink(const std::string& url) const {
    auto parsed = http::parseUrl(url, http::UrlSource::Request);
    if (!parsed)
        return false;
    if (http::isFetchableScheme(parsed->scheme))
        return !parsed->host.empty();
    return !settings_.scheme.empty() && equalsIgnoringCase(parsed->scheme, settings_.scheme);
}

}  // namespace velmo::platform
