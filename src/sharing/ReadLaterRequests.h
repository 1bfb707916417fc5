#pragma once

// The query addresses of the read-later services, relative to the service's
// base address ("ServiceURL" of its configuration section):
//
//   Instapaper add    /api/add?username=U[&password=P][&title=T][&url=L][&selection=S]&<time>
//   Instapaper check  /api/authenticate?username=U[&password=P]&<time>
//   Pocket add        /v2/add?apikey=K&username=U&password=P[&title=T][&url=L]&<time>
//   Pocket check      /v2/auth?apikey=K&username=U&password=P&<time>
//
// Every value is parameter-encoded (only letters, digits, "-", "_" and "~"
// stay as they are), so an "@", "&", "=", "+" or "?" in a user name,
// password or title stays inside its item. <time> is the current time in
// seconds since 1970 with six decimals, a bare item that keeps caches from
// answering.

#include <optional>
#include <string>
#include <string_view>

namespace velmo::readlater {

struct Account {
    std::string username;
    std::string password;
};

struct SavedLink {
    std::optional<std::string> title;
    std::optional<std::string> url;
};

std::string instapaperAddPath(const Account& account, const SavedLink& link,
                              const std::optional<std::string>& attribution, double now);
std::string instapaperAuthenticatePath(const Account& account, double now);
std::string pocketAddPath(std::string_view apiKey, const Account& account, const SavedLink& link,
                          double now);
std::string pocketAuthPath(std::string_view apiKey, const Account& account, double now);

// Whether credentials may be sent to the address: HTTPS (the client checks
// certificates), or plain HTTP to this machine's loopback address.
bool mayCarryCredentials(const std::string& url);

}  // namespace velmo::readlater
