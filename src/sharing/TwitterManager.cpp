/*
 * Posts a story through the platform's tweet composer and makes signed Twitter API calls for the
 * device's first account. An instance is configured with a message, an image and URLs; share()
 * then checks for accounts, asks for access when it is not yet granted, and presents the composer
 * on the weakly held view controller. From share() until end() the manager holds itself in self_,
 * so the caller need not keep it alive. The static API calls run through getTWRequest and perform,
 * which turn transport and HTTP failures into a TwitterError.
 */
#include "sharing/TwitterManager.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TweetComposeViewController.h"
#include "sharing/SharingHelper.h"

namespace velmo {

namespace {

platform::TwitterAccountStore& accounts() {
    return platform::current().twitterAccounts();
}

TwitterError domainError(std::string description) {
    return TwitterError{TwitterError::kDomain, 0, std::move(description)};
}

}  // namespace

bool TwitterManager::enabled() {
    return SharingHelper::configurationExistsForKey("Twitter");
}

bool TwitterManager::isLoggedIn() {
    // Both conditions are needed: accounts on the device and access granted to this application.
    return !accounts().accounts().empty() && accounts().accessGranted();
}

// Accepts 1 to 20 ASCII digits: "12345" passes, while "", "12a" and a 21-digit string fail.
bool TwitterManager::isTweetId(const std::string& id) {
    return !id.empty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TwitterManager::TwitterManager(std::weak_ptr<ui::ViewController> viewController)
    : viewController_(std::move(viewController)) {}

void TwitterManager::configureParametersForSection(const std::string& section,
                                                   const ContentItem& item) {
    message_ = SharingHelper::twitterMessageForSection(section, item).value_or("");
    // Configuring clears the image and URLs left by an earlier configuration, so the tweet carries
    // only this item's message and link.
    image_.reset();
    urls_.clear();
    if (auto url = SharingHelper::twitterUrlForSection(section, item))
        urls_.push_back(*url);
}

void TwitterManager::configureParametersForDictionary(const Dictionary& page) {
    message_ = SharingHelper::twitterMessageForDictionary(&page).value_or("");
    image_.reset();
    urls_.clear();
    if (auto url = SharingHelper::twitterUrlForDictionary(&page))
        urls_.push_back(*url);
}

void TwitterManager::share() {
    VELMO_ASSERT_MAIN_THREAD();
    // The manager keeps itself alive across the access request and the composer; end() lets go of
    // this reference.
    self_ = shared_from_this();
    if (accounts().accounts().empty()) {
        ui::showOkAlert(kNoAccountTitle, kNoAccountMessage);
        failed();
        return;
    }
    // With access already granted the composer opens at once, without a request.
    if (isLoggedIn()) {
        openComposer();
        return;
    }
    std::weak_ptr<TwitterManager> weak = self_;
    accounts().requestAccess([weak](bool granted, int error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (granted) {
            self->openComposer();
            return;
        }
        // Error 0 is taken as refusal and kNoAccountError as no account; any other error shows no
        // alert but still reports failure.
        if (error == 0)
            ui::showOkAlert(kRefusedTitle, kRefusedMessage);
        else if (error == platform::TwitterAccountStore::kNoAccountError)
            ui::showOkAlert(kNoAccountTitle, kNoAccountMessage);
        self->failed();
    });
}

void TwitterManager::openComposer() {
    auto screen = viewController_.lock();
    if (!screen) {
        // With the screen gone the manager ends without telling the delegate.
        end();
        return;
    }
    auto composer = std::make_shared<ui::TweetComposeViewController>();
    // An empty message leaves the composer without initial text.
    if (!message_.empty())
        composer->setInitialText(message_);
    for (const auto& url : urls_)
        composer->addURL(url);
    if (image_)
        composer->addImage(*image_);
    std::weak_ptr<TwitterManager> weak = shared_from_this();
    std::weak_ptr<ui::TweetComposeViewController> weakComposer = composer;
    // The result is not inspected: a cancelled tweet and a sent one both report finish with no
    // error.
    composer->completionHandler = [weak, weakComposer](ui::TweetComposeViewController::Result) {
        auto self = weak.lock();
        auto shown = weakComposer.lock();
        auto tell = [weak] {
            auto manager = weak.lock();
            if (!manager)
                return;
            if (auto delegate = manager->delegate_.lock())
                delegate->twitterActionDidFinish(std::nullopt);
            manager->end();
        };
        // A presented composer is dismissed first and the delegate is told after the dismissal;
        // otherwise it is told at once.
        if (shown && shown->presentingViewController())
            shown->dismissViewController(true, tell);
        else
            tell();
    };
    screen->presentViewController(composer, true);
}

void TwitterManager::failed() {
    if (auto delegate = delegate_.lock())
        delegate->twitterActionDidFail(std::nullopt);
    end();
}

void TwitterManager::end() {
    // The last self reference moves into a posted task, so the manager is released on a later
    // main-loop turn rather than inside its own method.
    auto last = std::move(self_);
    platform::mainLoop().post([last] {});
}

// ---- API ----

std::optional<std::string> TwitterManager::getCurrentUserName() {
    if (!isLoggedIn())
        return std::nullopt;
    // Only the first account is used, the same one getTWRequest signs with.
    return accounts().accounts().front().username;
}

void TwitterManager::getTWRequest(
    platform::TwitterParameters parameters, std::string path, std::string method,
    std::function<void(std::optional<platform::TwitterRequest>)> handler) {
    if (accounts().accounts().empty()) {
        handler(std::nullopt);
        return;
    }
    auto make = [parameters = std::move(parameters), path = std::move(path),
                 method = std::move(method)]() {
        platform::TwitterRequest request;
        request.method = method;
        request.path = path;
        request.parameters = parameters;
        // The account is read when the request is built, after access is settled, not when
        // getTWRequest was called.
        request.account = accounts().accounts().front();
        return request;
    };
    if (accounts().accessGranted()) {
        handler(make());
        return;
    }
    accounts().requestAccess([make, handler](bool granted, int) {
        // The account list is checked again before make() reads its first entry.
        if (granted && !accounts().accounts().empty())
            handler(make());
        else
            handler(std::nullopt);
    });
}

void TwitterManager::perform(platform::TwitterParameters parameters, std::string path,
                             std::string method, DataCompletion handler) {
    getTWRequest(std::move(parameters), std::move(path), std::move(method),
                 [handler](std::optional<platform::TwitterRequest> request) {
                     if (!request) {
                         // No account or refused access becomes a code-0 error with empty data.
                         handler("", domainError("No Twitter request could be made"));
                         return;
                     }
                     platform::performTwitterRequest(
                         accounts(), *request, [handler](const platform::HttpResult& result) {
                             if (!result.ok()) {
                                 // A transport failure keeps its own code under
                                 // "NSURLErrorDomain".
                                 handler("", TwitterError{"NSURLErrorDomain", result.error->code,
                                                          result.error->description});
                                 return;
                             }
                             if (result.response->status != 200) {
                                 // Any status but 200 passes the body on with a code-0 error; for
                                 // example, status 401 gives "Twitter answered status 401".
                                 handler(result.response->body,
                                         domainError("Twitter answered status " +
                                                     std::to_string(result.response->status)));
                                 return;
                             }
                             handler(result.response->body, std::nullopt);
                         });
                 });
}

void TwitterManager::followUser(const std::string& screenName, Completion handler) {
    // The response body is dropped; only the error reaches the caller.
    perform({{"screen_name", screenName}, {"follow", "true"}}, "/1.1/friendships/create.json",
            "POST", [handler](const std::string&, const auto& error) { handler(error); });
}

void TwitterManager::favoriteTweet(const std::string& tweetId, Completion handler) {
    if (!isTweetId(tweetId)) {
        handler(domainError("Not a tweet id"));
        return;
    }
    perform({{"id", tweetId}}, "/1.1/favorites/create.json", "POST",
            [handler](const std::string&, const auto& error) { handler(error); });
}

void TwitterManager::retweetTweet(const std::string& tweetId, Completion handler) {
    if (!isTweetId(tweetId)) {
        handler(domainError("Not a tweet id"));
        return;
    }
    // The id goes into the path instead of the parameters; the digit check above keeps that path
    // segment to digits.
    perform({}, "/1.1/statuses/retweet/" + tweetId + ".json", "POST",
            [handler](const std::string&, const auto& error) { handler(error); });
}

void TwitterManager::getASingleTweet(const std::string& tweetId, DataCompletion handler) {
    if (!isTweetId(tweetId)) {
        handler("", domainError("Not a tweet id"));
        return;
    }
    perform({{"id", tweetId}}, "/1.1/statuses/show.json", "GET", std::move(handler));
}

}  // namespace velmo
