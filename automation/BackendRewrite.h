#pragma once

// The shipped configuration names the sample backend at its default address.
// A run against a backend elsewhere (a test's on a free port) rewrites that
// address prefix in every URL the HTTP client is asked to fetch. This is the
// runner's business: the application itself always asks for what its
// configuration says.

#include <optional>
#include <string>

namespace velmo::runner {

inline constexpr const char* kShippedBackend = "http://127.0.0.1:8780";

class BackendRewrite {
  public:
    // target: "http://127.0.0.1:PORT", without a trailing "/".
    explicit BackendRewrite(std::string target) : target_(std::move(target)) {}

    // The address to fetch instead, or none when the URL is not under the
    // shipped backend's address.
    std::optional<std::string> rewrite(const std::string& url) const;

  private:
    std::string target_;
};

}  // namespace velmo::runner
