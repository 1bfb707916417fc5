#pragma once

// Tweets through the Twitter accounts the reader set up on the device; the
// application never asks for Twitter credentials. share() posts a story with
// the platform's tweet composer, asking for access to the accounts first
// when the application has none; the class operations are the four API
// calls the tweet rows and page commands use, signed by the platform for the
// device's first account. The service is offered when the configuration
// has a "Twitter" section. Main run loop only (API answers come back on it).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/TwitterRequest.h"
#include "platform/Value.h"
#include "platform/ui/ViewController.h"

namespace velmo {

class ContentItem;

// An error of the Twitter service: code 0 for "no request could be made"
// and any HTTP answer other than 200; a transport error keeps its own code.
struct TwitterError {
    static constexpr const char* kDomain = "TwitterManagerErrorDomain";
    std::string domain = kDomain;
    int code = 0;
    std::string description;
};

class TwitterManagerDelegate {
  public:
    virtual ~TwitterManagerDelegate() = default;
    virtual void twitterActionDidFinish(const std::optional<TwitterError>& error) = 0;
    virtual void twitterActionDidFail(const std::optional<TwitterError>& error) = 0;
};

class TwitterManager : public std::enable_shared_from_this<TwitterManager> {
  public:
    static constexpr const char* kNoAccountTitle = "Access to Twitter Failed";
    static constexpr const char* kNoAccountMessage =
        "There are no twitter accounts currently defined on this device.  Add Twitter accounts "
        "using \"Settings -> Twitter\"";
    static constexpr const char* kRefusedTitle = "Access to Twitter Account Failed";
    static constexpr const char* kRefusedMessage =
        "Please go to Twitter accounts using \"Settings -> Twitter\" and allow access for this "
        "app";

    // Whether the configuration has the "Twitter" section.
    static bool enabled();

    explicit TwitterManager(std::weak_ptr<ui::ViewController> viewController);

    void setMessage(std::string message) { message_ = std::move(message); }
    void setImage(Bytes image) { image_ = std::move(image); }
    void setUrlsToShare(std::vector<std::string> urls) { urls_ = std::move(urls); }
    void setTwitterDelegate(std::weak_ptr<TwitterManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The texts of a share section for an item, or of a page's own texts:
    // the message, and the link as the only URL when there is one.
    void configureParametersForSection(const std::string& section, const ContentItem& item);
    void configureParametersForDictionary(const Dictionary& page);

    // Opens the composer (after asking for access when needed). The manager
    // keeps itself alive until its delegate has heard the outcome.
    void share();
    bool isActive() const { return self_ != nullptr; }

    // ---- API calls (the handler hears none on success) ----
    using Completion = std::function<void(const std::optional<TwitterError>&)>;
    using DataCompletion =
        std::function<void(const std::string& data, const std::optional<TwitterError>&)>;
    static void followUser(const std::string& screenName, Completion handler);
    // Tweet ids are digits only; any other id fails with code 0 unsent.
    static void favoriteTweet(const std::string& tweetId, Completion handler);
    static void retweetTweet(const std::string& tweetId, Completion handler);
    static void getASingleTweet(const std::string& tweetId, DataCompletion handler);

    // A signed request for the first account, asking for access first when
    // needed; none without an account or when access is refused.
    static void getTWRequest(platform::TwitterParameters parameters, std::string path,
                             std::string method,
                             std::function<void(std::optional<platform::TwitterRequest>)> handler);
    // The first account's user name when access is granted, else none.
    static std::optional<std::string> getCurrentUserName();
    // Whether the device has an account and the application may use it.
    static bool isLoggedIn();

    static bool isTweetId(const std::string& id);

  private:
    static void perform(platform::TwitterParameters parameters, std::string path,
                        std::string method, DataCompletion handler);
    void openComposer();
    void failed();
    void end();

    std::weak_ptr<ui::ViewController> viewController_;
    std::string message_;
    std::optional<Bytes> image_;
    std::vector<std::string> urls_;
    std::weak_ptr<TwitterManagerDelegate> delegate_;
    std::shared_ptr<TwitterManager> self_;
};

}  // namespace velmo
