/*
 * Reads the Twitter and Facebook configuration sections and hands their API addresses and the
 * Twitter consumer to the platform; empty or absent values leave the platform's settings
 * untouched.
 */
#include "sharing/SocialServiceSettings.h"

#include "platform/FacebookClient.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/TwitterAccounts.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"

namespace velmo {

void configureSocialServices() {
    if (auto twitter = QXConfigManager::dictionaryForKey(config::kTwitter)) {
        auto& accounts = platform::current().twitterAccounts();
        std::string base = twitter->get("APIBase").stringOr("");
        // Requests are signed over the address they go to.
        if (!base.empty())
            accounts.setApiBase(platform::current().http().addressAsSent(base));
        std::string key = twitter->get("ConsumerKey").stringOr("");
        std::string secret = twitter->get("ConsumerSecret").stringOr("");
        // The consumer is set only as a pair; a key without a secret, or a secret without a key,
        // sets neither.
        if (!key.empty() && !secret.empty())
            accounts.setConsumer(key, secret);
    }
    if (auto facebook = QXConfigManager::dictionaryForKey(config::kFacebook)) {
        std::string graph = facebook->get("GraphBase").stringOr("");
        // The Graph address goes through the same sent-form conversion as the Twitter base.
        if (!graph.empty())
            platform::FacebookClient::shared().setGraphBase(
                platform::current().http().addressAsSent(graph));
    }
}

}  // namespace velmo
