/*
 * Masks secret query values in an address before it is reported. redactSecretsInURL walks the
 * query between '?' and the first '#' after it, splitting items on '&' and asking
 * isSecretParameter about each name. The text before the query and the fragment are copied
 * unchanged.
 */
#include "platform/SecretText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmo::platform {

bool isSecretParameter(std::string_view name) {
    static constexpr std::array<std::string_view, 8> kSecretNames = {
        "password",     "apikey",      "api_key", "token",
        "access_token", "oauth_token", "secret",  "client_secret"};
    // Lowercases a copy, so "API_KEY" and "Token" match; names must match whole, so "mytoken" does
    // not.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kSecretNames.begin(), kSecretNames.end(), lower) != kSecretNames.end();
}

std::string redactSecretsInURL(std::string_view url) {
    std::size_t question = url.find('?');
    if (question == std::string_view::npos)
        return std::string(url);
    std::size_t hash = url.find('#', question);
    std::string_view query =
        url.substr(question + 1,
                   hash == std::string_view::npos ? std::string_view::npos : hash - question - 1);
    std::string out(url.substr(0, question + 1));
    std::size_t start = 0;
    while (true) {
        std::size_t amp = query.find('&', start);
        std::string_view item =
            query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        std::size_t equals = item.find('=');
        // An item with no '=' is copied as it is even if its name is secret; empty items from "&&"
        // are kept, so the separators come out as they went in.
        if (equals != std::string_view::npos && isSecretParameter(item.substr(0, equals))) {
            out.append(item.substr(0, equals + 1));
            out += "***";
        } else {
            out.append(item);
        }
        if (amp == std::string_view::npos)
            break;
        out += '&';
        start = amp + 1;
    }
    if (hash != std::string_view::npos)
        out.append(url.substr(hash));
    return out;
}

}  // namespace velmo::platform
