#pragma once

// Where the application keeps secrets (the read-later services' passwords):
// never in the preferences file. The desktop backend keeps them in the
// Secret Service; the headless backend, and the desktop when no Secret
// Service answers, in memory for the run only. Secrets are never logged.
// Any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::platform {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;

    // The secret stored under the name; none when there is none.
    virtual std::optional<std::string> secret(std::string_view name) = 0;
    // Stores the secret under the name; the empty secret removes it. Answers
    // whether the store now holds what was asked.
    virtual bool setSecret(std::string_view name, const std::string& secret) = 0;
    // Where the secrets are kept ("memory", "Secret Service"), for logs.
    virtual std::string kind() const = 0;
};

// Secrets for the life of the object only.
class MemoryCredentialStore : public CredentialStore {
  public:
    std::optional<std::string> secret(std::string_view name) override;
    bool setSecret(std::string_view name, const std::string& secret) override;
    std::string kind() const override { return "memory"; }

  private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace velmo::platform
