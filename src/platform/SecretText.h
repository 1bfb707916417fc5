#pragma once

// Keeps secrets out of what the application reports: query items that carry
// a password, an API key or a token have their values replaced, so a request
// address can be logged or shown.

#include <string>
#include <string_view>

namespace velmo::platform {

// Whether a query item of this name carries a secret ("password", "apikey",
// "api_key", "token", "access_token", "oauth_token", "secret",
// "client_secret"; any case).
bool isSecretParameter(std::string_view name);

// The address with the value of every secret query item replaced by "***".
std::string redactSecretsInURL(std::string_view url);

}  // namespace velmo::platform
