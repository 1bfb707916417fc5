#pragma once

// A request to the Twitter API for one of the device's accounts, signed the
// way the API expects (OAuth 1.0a, HMAC-SHA1) with the consumer and the
// account's token from the credential store. GET parameters go in the query,
// POST parameters in a form-encoded body. The secrets never leave the
// Authorization header and are never logged.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"
#include "platform/TwitterAccounts.h"

namespace velmo::platform {

using TwitterParameters = std::vector<std::pair<std::string, std::string>>;

struct TwitterRequest {
    std::string method = "GET";  // "GET" or "POST"
    // Path under the API address ("/1.1/statuses/show.json"), no query.
    std::string path;
    TwitterParameters parameters;
    TwitterAccount account;
};

// The HTTP request to send; none when the store has lost the account's
// secrets. The nonce and time stamp are parameters so a test can check the
// signature against a known one.
std::optional<HttpRequest> signTwitterRequest(const TwitterAccountStore& store,
                                              const TwitterRequest& request,
                                              const std::string& nonce, long long timestamp);

// Signs with a fresh nonce and the current time and sends it; the result on
// the main run loop (an unsigned request fails with BadURL at once).
void performTwitterRequest(const TwitterAccountStore& store, const TwitterRequest& request,
                           std::function<void(const HttpResult&)> completion);

// The HMAC-SHA1 signature of the base string, Base64 (exposed for tests).
std::string twitterSignature(const std::string& baseString, const std::string& consumerSecret,
                             const std::string& tokenSecret);

}  // namespace velmo::platform
