// The device's social accounts, as a reader would set them up outside the
// application.

#include "CommandTable.h"
#include "Runner.h"
#include "platform/Platform.h"

namespace velmo::runner {
namespace {

// {"do":"twitter-account","username":"velmoreader"} adds a Twitter account
// signed for the sample backend's Twitter API (its sample consumer and
// token) and points the platform's Twitter API there;
// {"do":"twitter-account","remove":true} takes every account away.
CommandResult twitterAccount(Runner& runner, const Dictionary& request) {
    auto& accounts = runner.platform().twitterAccounts();
    if (request.get("remove").boolValue()) {
        accounts.removeAllAccounts();
        accounts.resetAccess();
        return CommandResult::done();
    }
    const std::string* username = request.get("username").string();
    if (!username || username->empty())
        return CommandResult::fail("\"username\" must be the account's screen name");
    accounts.setApiBase(runner.backendAddress() + "/twitter");
    accounts.setConsumer("velmo-sample-consumer", "velmo-sample-consumer-secret");
    const std::string identifier = "twitter-" + std::to_string(accounts.accounts().size() + 1);
    accounts.addAccount({identifier, *username}, "velmo-sample-token", "velmo-sample-token-secret");
    return CommandResult::done({{"accounts", Value(static_cast<int>(accounts.accounts().size()))}});
}

}  // namespace

void addSocialCommands(CommandTable& table) {
    table.add("twitter-account", twitterAccount);
}

}  // namespace velmo::runner
