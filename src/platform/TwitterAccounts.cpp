/*
 * Keeps the account list in memory and each account's token and token secret in the credential
 * store under "twitter/<identifier>/token" and ".../token-secret", beside the consumer pair;
 * secretsFor reads all four back for signing. requestAccess answers from the account list or the
 * remembered decision, or else shows an alert whose dismissal records one, and every answer is
 * posted to the main loop.
 */
#include "platform/TwitterAccounts.h"

#include <memory>

#include "platform/CredentialStore.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"

namespace velmo::platform {

namespace {

std::string secretName(const std::string& identifier, const char* part) {
    return "twitter/" + identifier + "/" + part;
}

}  // namespace

TwitterAccountStore::TwitterAccountStore(std::function<CredentialStore&()> credentials)
    : credentials_(std::move(credentials)) {}

void TwitterAccountStore::addAccount(const TwitterAccount& account, const std::string& token,
                                     const std::string& tokenSecret) {
    // The store is fetched through credentials_() on each call, so a replaced store is the one
    // written. Adding an identifier a second time writes its secrets under the same names and
    // appends a second list entry.
    credentials_().setSecret(secretName(account.identifier, "token"), token);
    credentials_().setSecret(secretName(account.identifier, "token-secret"), tokenSecret);
    accounts_.push_back(account);
}

void TwitterAccountStore::removeAllAccounts() {
    for (const auto& account : accounts_) {
        credentials_().setSecret(secretName(account.identifier, "token"), "");
        credentials_().setSecret(secretName(account.identifier, "token-secret"), "");
    }
    accounts_.clear();
}

void TwitterAccountStore::setConsumer(const std::string& key, const std::string& secret) {
    credentials_().setSecret("twitter/consumer-key", key);
    credentials_().setSecret("twitter/consumer-secret", secret);
}

void TwitterAccountStore::setApiBase(std::string base) {
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    apiBase_ = std::move(base);
}

std::optional<TwitterAccountStore::Secrets> TwitterAccountStore::secretsFor(
    const TwitterAccount& account) const {
    auto key = credentials_().secret("twitter/consumer-key");
    auto consumerSecret = credentials_().secret("twitter/consumer-secret");
    auto token = credentials_().secret(secretName(account.identifier, "token"));
    auto tokenSecret = credentials_().secret(secretName(account.identifier, "token-secret"));
    // If any one of the four is missing, the whole answer is none, so signing gets either the full
    // set or nothing.
    if (!key || !consumerSecret || !token || !tokenSecret)
        return std::nullopt;
    return Secrets{*key, *consumerSecret, *token, *tokenSecret};
}

void TwitterAccountStore::requestAccess(AccessCompletion completion) {
    // The completion is wrapped in a post, so every path answers on a later turn, including the
    // immediate ones below.
    auto answer = [completion = std::move(completion)](bool granted, int error) {
        mainLoop().post([completion, granted, error] { completion(granted, error); });
    };
    if (accounts_.empty()) {
        answer(false, kNoAccountError);
        return;
    }
    if (granted_) {
        answer(*granted_, 0);
        return;
    }
    auto prompt = std::make_shared<ui::Alert>(
        kPromptTitle, "Allow this application to use your Twitter accounts?",
        std::vector<std::string>{kRefuseButton, kGrantButton});
    prompt->cancelButtonIndex = 0;
    prompt->onDismiss = [this, answer](int index) {
        // Index 1 is kGrantButton; any other index, including the cancel button at 0, counts as
        // refused and is remembered.
        granted_ = index == 1;
        answer(*granted_, 0);
    };
    prompt->show();
}

}  // namespace velmo::platform
