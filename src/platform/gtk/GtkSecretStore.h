#pragma once

// The desktop's credential store: the Secret Service (the desktop keyring)
// through libsecret, each secret under the attribute "name" of the schema
// "org.velmo.Credential". When no Secret Service answers (a bare session,
// a test under Xvfb), secrets are kept in memory for the run, with one log
// line saying so; a secret is never written anywhere else.

#include <atomic>

#include "platform/CredentialStore.h"

namespace velmo::platform {

class GtkSecretStore : public CredentialStore {
  public:
    std::optional<std::string> secret(std::string_view name) override;
    bool setSecret(std::string_view name, const std::string& secret) override;
    std::string kind() const override;

  private:
    // After the first failure of the Secret Service.
    void fallBack(const char* why);
    std::atomic<bool> inMemory_{false};
    MemoryCredentialStore memory_;
};

}  // namespace velmo::platform
