/*
 * Builds and sends OAuth 1.0a signed requests for a Twitter account. signTwitterRequest takes the
 * secrets from the account store, collects the request and oauth_ parameters, signs the base
 * string with twitterSignature and writes the Authorization header. performTwitterRequest supplies
 * a nonce and the time, then starts the request on the platform's HTTP client, or posts a failure
 * when no secrets are found.
 */
#include "platform/TwitterRequest.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/Base64.h"
#include "platform/Log.h"
#include "platform/PercentEncoding.h"
#include "platform/Platform.h"

namespace velmo::platform {

namespace {

std::string encoded(const std::string& text) {
    return percentEncodeQueryValue(text);
}

// Joins pairs in their given order for the query or body actually sent; this need not match the
// sorted order that was signed.
std::string joined(const TwitterParameters& parameters) {
    std::string out;
    for (const auto& [name, value] : parameters) {
        if (!out.empty())
            out += '&';
        out += encoded(name) + "=" + encoded(value);
    }
    return out;
}

// Sixteen random bytes become 32 lowercase hex characters; if the random source fails, the current
// time in seconds is used instead.
std::string freshNonce() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        return std::to_string(std::time(nullptr));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : bytes) {
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

}  // namespace

std::string twitterSignature(const std::string& baseString, const std::string& consumerSecret,
                             const std::string& tokenSecret) {
    const std::string key = encoded(consumerSecret) + "&" + encoded(tokenSecret);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(baseString.data()), baseString.size(),
         digest.data(), &length);
    // The raw SHA-1 digest is 20 bytes, so the Base64 signature is 28 characters long.
    return base64::encode(std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

std::optional<HttpRequest> signTwitterRequest(const TwitterAccountStore& store,
                                              const TwitterRequest& request,
                                              const std::string& nonce, long long timestamp) {
    auto secrets = store.secretsFor(request.account);
    if (!secrets)
        return std::nullopt;
    const std::string url = store.apiBase() + request.path;
    TwitterParameters oauth = {
        {"oauth_consumer_key", secrets->consumerKey},
        {"oauth_nonce", nonce},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", std::to_string(timestamp)},
        {"oauth_token", secrets->token},
        {"oauth_version", "1.0"},
    };
    // Every parameter, encoded, sorted by name then value, joined.
    std::vector<std::pair<std::string, std::string>> all;
    // Parameters are encoded before sorting, so the order follows the encoded names, and values
    // break ties between repeated names.
    for (const auto& [name, value] : request.parameters)
        all.emplace_back(encoded(name), encoded(value));
    for (const auto& [name, value] : oauth)
        all.emplace_back(encoded(name), encoded(value));
    std::sort(all.begin(), all.end());
    std::string parameterString;
    for (const auto& [name, value] : all) {
        if (!parameterString.empty())
            parameterString += '&';
        parameterString += name + "=" + value;
    }
    // The already-joined parameter string is encoded again here, so '&' and '=' inside it appear
    // as %26 and %3D. The method is used exactly as given.
    const std::string base = request.method + "&" + encoded(url) + "&" + encoded(parameterString);
    // The signature can only be added after signing, since it cannot cover itself. Sorting again
    // then places oauth_signature between oauth_nonce and oauth_signature_method.
    oauth.emplace_back("oauth_signature",
                       twitterSignature(base, secrets->consumerSecret, secrets->tokenSecret));
    std::sort(oauth.begin(), oauth.end());

    std::string authorization = "OAuth ";
    for (std::size_t i = 0; i < oauth.size(); ++i) {
        if (i)
            authorization += ", ";
        authorization += encoded(oauth[i].first) + "=\"" + encoded(oauth[i].second) + "\"";
    }
    HttpRequest http;
    http.method = request.method;
    http.url = url;
    const std::string query = joined(request.parameters);
    // Only the exact string "POST" puts the parameters in a form body; any other method appends
    // them to the URL, and only when there are some.
    if (request.method == "POST") {
        http.body = query;
        http.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    } else if (!query.empty()) {
        http.url += "?" + query;
    }
    http.headers.emplace_back("Authorization", authorization);
    http.timeoutSeconds = 30;
    return http;
}

void performTwitterRequest(const TwitterAccountStore& store, const TwitterRequest& request,
                           std::function<void(const HttpResult&)> completion) {
    auto signedRequest = signTwitterRequest(store, request, freshNonce(),
                                            static_cast<long long>(std::time(nullptr)));
    if (!signedRequest) {
        log("Twitter: the account " + request.account.identifier + " has no stored secrets");
        HttpResult failed;
        failed.error = HttpError{HttpError::BadURL, "The Twitter account could not sign requests"};
        // The failure is posted rather than called, so the completion never runs inside this call.
        mainLoop().post([completion, failed] { completion(failed); });
        return;
    }
    HttpCallbacks callbacks;
    callbacks.onComplete = std::move(completion);
    current().http().start(std::move(*signedRequest), std::move(callbacks));
}

}  // namespace velmo::platform
