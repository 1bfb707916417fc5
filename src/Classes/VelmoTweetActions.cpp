// What a tweet row's buttons do: the author's page, follow, favourite,
// retweet, reply and the links in the message. All need the network; all
// but the author and the links also need a Twitter account the
// application may use.

#include "Classes/Database/ApplicationServices.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/VelmoZoomList.h"
#include "lists/VelmoCellRules.h"
#include "platform/Json.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TweetComposeViewController.h"
#include "sharing/TwitterManager.h"
#include "viewer/NavigableWebViewController.h"

namespace velmo {
namespace {

// Counts as online when there are no application services; only a connection status of 0 means
// offline.
bool velmoTweetActionsOnline() {
    auto application = ApplicationServices::shared();
    return !application || application->internetConnectionStatus() != 0;
}

void velmoTweetActionsAlert(const std::string& title, const std::string& message,
                            const std::string& button) {
    auto alert = std::make_shared<ui::Alert>(title, message, std::vector<std::string>{button});
    alert->show();
}

}  // namespace

// A pure decision that needs no screen. Being offline blocks every action first. Otherwise only
// follow, favourite, retweet and reply are blocked when tweets cannot be sent. No value means the
// action may go ahead.
std::optional<VelmoZoomList::Blocker> VelmoZoomList::tweetActionBlocker(TweetAction action,
                                                                        bool online,
                                                                        bool canSendTweets) {
    if (!online) {
        return Blocker{"Network Unavailable",
                       "You are currently offline.  You need an internet connection to use the "
                       "search feature.",
                       "OK"};
    }
    const bool needsAccount = action != TweetAction::Author && action != TweetAction::Link;
    if (needsAccount && !canSendTweets) {
        return Blocker{"Twitter Connection Error",
                       "Please visit settings to setup your Twitter account or enable "
                       "permissions for this app.",
                       "Ok"};
    }
    return std::nullopt;
}

// Returns the per-tweet flags stored under the digest. When that entry holds no dictionary, it
// returns a shared static empty one, so callers must copy before changing it.
const Dictionary& VelmoZoomList::tweetState(const std::string& digest) const {
    static const Dictionary kNone;
    const Dictionary* state = twitterLookups_[digest].dictionary();
    return state ? *state : kNone;
}

// Copies the flags, sets the key to true and stores the copy back under the digest, then redraws
// so the row can show the new state.
void VelmoZoomList::storeTweetState(const std::string& digest, const std::string& key) {
    Dictionary state = tweetState(digest);
    state.set(key, true);
    twitterLookups_.set(digest, std::move(state));
    setNeedsDisplay();
}

void VelmoZoomList::tweetActionPressed(TweetAction action, int section, int row,
                                       const std::string& url) {
    // The index path is built row first, then section. With no data source or no row there, the
    // press is ignored without any alert.
    auto item =
        dataSource() ? dataSource()->contentItemAtIndexPath(IndexPath{row, section}) : nullptr;
    if (!item)
        return;
    // The blocker's alert replaces the action completely; nothing is sent to Twitter.
    if (auto blocker = tweetActionBlocker(action, velmoTweetActionsOnline(),
                                          ui::TweetComposeViewController::canSendTweet())) {
        velmoTweetActionsAlert(blocker->title, blocker->message, blocker->button);
        return;
    }
    // The screen name and the tweet id both come from the row's JSON extra data. Missing or
    // unparsable data gives an empty id and an empty digest key.
    const auto tweet = velmo_cells::tweetText(item->extraData().value_or(""));
    const std::string tweetId = [&] {
        auto parsed = json::parse(item->extraData().value_or(""));
        return parsed ? (*parsed)["twitter_id"].stringValue() : std::string();
    }();
    const std::string digest = item->digest().value_or("");
    // Opens an address in a web page, pushed when a navigation controller is available and
    // presented modally otherwise.
    auto openPage = [this](const std::string& address) {
        auto page = std::make_shared<NavigableWebViewController>();
        page->loadURL(address);
        if (auto navigation = pushingNavigationController())
            navigation->pushViewController(page, true);
        else
            presentViewController(page, true);
    };
    // Completions hold this list only weakly. A list closed before Twitter answers is not kept
    // alive, and its flags are not stored.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // stored(key) builds a completion. On error it shows a connection alert and stores nothing; on
    // success it sets the key under this tweet's digest.
    auto stored = [weakSelf, digest](const char* key) {
        return [weakSelf, digest, key](const std::optional<TwitterError>& error) {
            if (error) {
                velmoTweetActionsAlert("Twitter Connection Error",
                                       "Unable to connect with Twitter. Please try again later.",
                                       "Ok");
                return;
            }
            if (auto self = std::static_pointer_cast<VelmoZoomList>(weakSelf.lock()))
                self->storeTweetState(digest, key);
        };
    };
    // Author and Link only open pages. Follow, favourite and retweet record "follows", "favorited"
    // or "retweeted" on success. Reply presents a composer.
    switch (action) {
        case TweetAction::Author:
            openPage("https://twitter.com/" + tweet.screenName);
            break;
        case TweetAction::Link:
            openPage(url);
            break;
        case TweetAction::Follow:
            TwitterManager::followUser(tweet.screenName, stored("follows"));
            break;
        case TweetAction::Favorite:
            TwitterManager::favoriteTweet(tweetId, stored("favorited"));
            break;
        case TweetAction::Retweet:
            TwitterManager::retweetTweet(tweetId, stored("retweeted"));
            break;
        case TweetAction::Reply: {
            auto composer = std::make_shared<ui::TweetComposeViewController>();
            // The composer starts with "@" and the author's screen name, for example "@news" for
            // the screen name "news".
            composer->setInitialText("@" + tweet.screenName);
            presentViewController(composer, true);
            break;
        }
    }
}

}  // namespace velmo
