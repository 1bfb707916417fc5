/*
 * Keeps the cookies in one vector behind a single mutex, so each operation is one locked step;
 * cookies() returns the vector by value, so callers read it outside the lock.
 */
#include "platform/CookieStore.h"

#include <algorithm>

namespace velmo::platform {

void CookieStore::setCookie(const Cookie& cookie) {
    std::lock_guard guard(mutex_);
    // Identity is name, domain and path, not value, so setting the same triple again overwrites
    // that entry in place and keeps its position.
    auto same = std::find_if(cookies_.begin(), cookies_.end(), [&](const Cookie& kept) {
        return kept.name == cookie.name && kept.domain == cookie.domain && kept.path == cookie.path;
    });
    if (same != cookies_.end())
        *same = cookie;
    else
        cookies_.push_back(cookie);
}

std::vector<Cookie> CookieStore::cookies() const {
    std::lock_guard guard(mutex_);
    return cookies_;
}

std::size_t CookieStore::deleteCookiesNamed(std::string_view name) {
    std::lock_guard guard(mutex_);
    return std::erase_if(cookies_, [&](const Cookie& kept) { return kept.name == name; });
}

void CookieStore::replaceCookies(std::vector<Cookie> cookies) {
    std::lock_guard guard(mutex_);
    cookies_ = std::move(cookies);
}

}  // namespace velmo::platform
