#pragma once

// Posts stories to the reader's Facebook timeline and makes the Graph calls
// the social page commands need, on the platform's Facebook client. A share
// asks for the publish permissions, shows the post screen, uploads a photo
// first when there is one, then posts to "me/feed". Graph reads, actions
// and like checks ask for their permissions first. Every failure ends in an
// error dictionary ("message", "code": 1 general, 5 login or permission, 8
// the Graph request failed with "http_code") given to the operation's
// failure answer; Facebook's error 3501 (the object exists already) counts
// as a success. Graph path segments are percent-encoded and may not hold
// "?", "#" or "..". The service is offered when the configuration has a
// "Facebook" section. One manager per operation; it keeps itself alive
// until its answer. Main run loop only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FacebookClient.h"
#include "platform/Http.h"
#include "platform/Value.h"
#include "platform/ui/ViewController.h"

namespace velmo {

// Each answer does nothing unless the delegate overrides it.
class FacebookManagerDelegate {
  public:
    virtual ~FacebookManagerDelegate() = default;
    virtual void shareDidFinish(const std::optional<std::string>& /*postId*/) {}
    virtual void shareDidFail(const Dictionary& /*error*/) {}
    virtual void shareAborted() {}
    virtual void requestDataSuccess(const Value& /*result*/) {}
    virtual void requestDataFailure(const std::optional<Dictionary>& /*error*/) {}
    virtual void publishActionSuccess(const std::optional<std::string>& /*objectId*/) {}
    virtual void publishActionFailure(const Dictionary& /*error*/) {}
    virtual void hasUserLikedAnUrlSuccess(bool /*liked*/) {}
    virtual void hasUserLikedAnUrlFailure(const Dictionary& /*error*/) {}
};

class FacebookManager : public std::enable_shared_from_this<FacebookManager> {
  public:
    enum class Operation { None, Share, PublishAction, LikeCheck, DataRequest };

    static bool enabled();

    explicit FacebookManager(std::weak_ptr<ui::ViewController> viewController);

    void setParameters(Dictionary parameters) { parameters_ = std::move(parameters); }
    const Dictionary& parameters() const { return parameters_; }
    void setFacebookDelegate(std::weak_ptr<FacebookManagerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Told when a share has ended (the menu that started it goes).
    void setDismissSharing(std::function<void()> dismiss) { dismissSharing_ = std::move(dismiss); }
    // The base of the post metrics ("<base>/Facebook/Post/Succeed").
    void setMetricsBasePath(std::string path) { metricsBasePath_ = std::move(path); }

    // True when the permissions are held already; otherwise asks for them
    // (logging in first when needed) and the handler hears the outcome.
    bool requestPermissions(const std::vector<std::string>& permissions, bool publish,
                            std::function<void(platform::FacebookClient::Outcome)> handler);

    void share();
    void requestDataWithGraphPath();
    void publishActionWithGraphPath();
    void hasUserLikedAnUrl(const std::string& objectId);

    Operation operation() const { return operation_; }
    bool isActive() const { return self_ != nullptr; }

    // "a/b" with each segment percent-encoded; none when a segment is empty,
    // "..", or holds "?" or "#".
    static std::optional<std::string> graphPath(const std::vector<std::string>& segments);

  private:
    void keepAlive() { self_ = shared_from_this(); }
    void end();
    void showPostScreen();
    void publishStory(const std::optional<std::string>& objectId);
    void send(const std::string& method, const std::optional<std::string>& path,
              std::vector<std::pair<std::string, std::string>> parameters);
    // Sends once the operation's permissions are held, asking for them first
    // when needed; a refusal fails the operation.
    void sendWithPermissions(const std::string& method, const std::optional<std::string>& path,
                             std::vector<std::pair<std::string, std::string>> parameters,
                             bool publish);
    void answered(const platform::HttpResult& result);
    void succeed(const Value& result);
    void fail(const Dictionary& error);
    enum class ShareEnd { Finished, Failed, Aborted };
    void shareEnded(ShareEnd how, const std::optional<std::string>& postId,
                    const Dictionary& error);
    std::vector<std::string> requiredPermissions() const;

    std::weak_ptr<ui::ViewController> viewController_;
    Dictionary parameters_;
    std::weak_ptr<FacebookManagerDelegate> delegate_;
    std::function<void()> dismissSharing_;
    std::string metricsBasePath_;
    Operation operation_ = Operation::None;
    std::string likedObject_;
    bool posting_ = false;
    std::shared_ptr<FacebookManager> self_;
};

}  // namespace velmo
