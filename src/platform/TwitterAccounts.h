#pragma once

// The device's Twitter accounts, as the reader set them up outside the
// application, and whether the application may use them. The application
// never asks for Twitter credentials: an account's token and token secret
// (and the API consumer's key and secret) live in the platform's credential
// store, and requests are signed here for the account (TwitterRequest.h).
//
// Asking for access shows the platform's prompt (an alert the reader answers
// with "Don't Allow" or "OK"); the answer comes on a later turn of the main
// loop. The first answer is kept: a later request answers at once. Main run
// loop only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo::platform {

class CredentialStore;

struct TwitterAccount {
    // Stable name of the account in the store ("twitter-1").
    std::string identifier;
    // The account's screen name, without "@".
    std::string username;
};

class TwitterAccountStore {
  public:
    // The platform's error code when the device has no Twitter account.
    static constexpr int kNoAccountError = 6;
    static constexpr const char* kPromptTitle = "Twitter Accounts";
    static constexpr const char* kRefuseButton = "Don't Allow";
    static constexpr const char* kGrantButton = "OK";

    // The credential store is looked up on each use (a backend may replace it).
    explicit TwitterAccountStore(std::function<CredentialStore&()> credentials);

    // Accounts in the order they were added; the first is the one used.
    const std::vector<TwitterAccount>& accounts() const { return accounts_; }
    // Adds an account with its token and secret (kept in the credential store).
    void addAccount(const TwitterAccount& account, const std::string& token,
                    const std::string& tokenSecret);
    void removeAllAccounts();

    // The consumer key and secret requests are signed with (credential store).
    void setConsumer(const std::string& key, const std::string& secret);

    // Whether the application has been given access (and not refused since).
    bool accessGranted() const { return granted_.value_or(false); }
    // Forgets an earlier answer, so the next request prompts again.
    void resetAccess() { granted_.reset(); }

    // (granted, error code or 0). With no account: refused with
    // kNoAccountError, no prompt.
    using AccessCompletion = std::function<void(bool granted, int error)>;
    void requestAccess(AccessCompletion completion);

    // The address requests go to: "https://api.twitter.com" unless the
    // backend or the runner points it elsewhere (no trailing "/").
    const std::string& apiBase() const { return apiBase_; }
    void setApiBase(std::string base);

    // The account's secrets; none when the store lost them.
    struct Secrets {
        std::string consumerKey, consumerSecret, token, tokenSecret;
    };
    std::optional<Secrets> secretsFor(const TwitterAccount& account) const;

  private:
    std::function<CredentialStore&()> credentials_;
    std::vector<TwitterAccount> accounts_;
    std::optional<bool> granted_;
    std::string apiBase_ = "https://api.twitter.com";
};

}  // namespace velmo::platform
