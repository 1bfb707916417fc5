/*
 * Builds the read-later query paths by appending "&name=value" items to a fixed "?"-started
 * prefix, encoding each value, and ends every path with the time item. It also decides from a
 * parsed URL whether credentials may be sent to it.
 */
#include "sharing/ReadLaterRequests.h"

#include <cstdio>

#include "platform/http/HttpUrl.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo::readlater {
namespace {

std::string encoded(std::string_view value) {
    return QXUtility::stringByURLEncodingStringParameter(value);
}

// Each item begins with "&", so the prefix must already hold the first "?name=value".
void addItem(std::string& path, std::string_view name, std::string_view value) {
    path += '&';
    path += name;
    path += '=';
    path += encoded(value);
}

void addTime(std::string& path, double now) {
    char text[64];
    // "%f" prints six decimals: now = 1.5 appends "&1.500000".
    std::snprintf(text, sizeof text, "&%f", now);
    path += text;
}

// An absent title or url leaves its item out. A present but empty one still adds "title=" or
// "url=".
void addLink(std::string& path, const SavedLink& link) {
    if (link.title)
        addItem(path, "title", *link.title);
    if (link.url)
        addItem(path, "url", *link.url);
}

}  // namespace

std::string instapaperAddPath(const Account& account, const SavedLink& link,
                              const std::optional<std::string>& attribution, double now) {
    std::string path = "/api/add?username=" + encoded(account.username);
    // Instapaper leaves out an empty password, while Pocket always sends its password item, even
    // an empty one.
    if (!account.password.empty())
        addItem(path, "password", account.password);
    addLink(path, link);
    if (attribution)
        addItem(path, "selection", *attribution);
    addTime(path, now);
    return path;
}

std::string instapaperAuthenticatePath(const Account& account, double now) {
    std::string path = "/api/authenticate?username=" + encoded(account.username);
    if (!account.password.empty())
        addItem(path, "password", account.password);
    addTime(path, now);
    return path;
}

std::string pocketAddPath(std::string_view apiKey, const Account& account, const SavedLink& link,
                          double now) {
    std::string path = "/v2/add?apikey=" + encoded(apiKey);
    addItem(path, "username", account.username);
    addItem(path, "password", account.password);
    addLink(path, link);
    addTime(path, now);
    return path;
}

std::string pocketAuthPath(std::string_view apiKey, const Account& account, double now) {
    std::string path = "/v2/auth?apikey=" + encoded(apiKey);
    addItem(path, "username", account.username);
    addItem(path, "password", account.password);
    addTime(path, now);
    return path;
}

bool mayCarryCredentials(const std::string& url) {
    auto parsed = platform::http::parseUrl(url, platform::http::UrlSource::Request);
    if (!parsed)
        return false;
    if (parsed->scheme == "https")
        return true;
    if (parsed->scheme != "http")
        return false;
    const std::string& host = parsed->host;
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

}  // namespace velmo::readlater
