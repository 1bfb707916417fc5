#pragma once

// The page's one-touch Twitter commands, on the device's first Twitter
// account (answers never safe-encoded):
//
//   OneTouchSocialCommand.doesUserFollow?screenName=..   {"isFollowing": bool}
//   OneTouchSocialCommand.follow?screenName=..           null
//   OneTouchSocialCommand.unfollow?screenName=..         null
//   OneTouchSocialCommand.twitterTweet?body=..&url=..&imageUrl=..&base64Image=..
//       the tweet composer; {"result": 1} when sent, code 2 when cancelled
//
// Without a Twitter account every one fails with code 104. The follow check
// needs access granted already (code 5 otherwise, without asking); the
// others ask for it, and a refusal fails with code 5. A Twitter answer
// other than 200 fails with code 8, its "http_code" and the errors it
// listed as "(message;code)" pairs.

#include <functional>
#include <string>

#include "bridge/QXBAsynchronousCommand.h"
#include "platform/TwitterRequest.h"

namespace velmo {

class QXBOTSCommandTwitterBase : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;

    static constexpr const char* kNoAccountMessage =
        "No Twitter account or Twitter is inaccessible";
    static constexpr const char* kAccessDeniedMessage = "Twitter account access denied";

    // The failure dictionary for a Twitter answer that was not a 200.
    static Dictionary failureForResult(const platform::HttpResult& result);

  protected:
    // Runs next with the first account once the gate lets the command on:
    // an account must exist; access must be granted already (askForAccess
    // false) or is asked for. Answers the failure itself otherwise.
    void withAccount(bool askForAccess, std::function<void(const platform::TwitterAccount&)> next);
    // Sends the request; a 200 goes to onSuccess with the body, anything
    // else answers the Twitter failure.
    void send(platform::TwitterRequest request,
              std::function<void(const std::string& body)> onSuccess);
};

class QXBOTSCommandTwitterDoesUserFollow : public QXBOTSCommandTwitterBase {
  public:
    using QXBOTSCommandTwitterBase::QXBOTSCommandTwitterBase;
    static std::string commandName() { return "OneTouchSocialCommand.doesUserFollow"; }
    std::string className() const override { return "QXBOTSCommandTwitterDoesUserFollow"; }
    void execute() override;

    // {"isFollowing": relationship.source.following} of the answer's body,
    // or the failure to answer (code 1).
    static std::pair<bool, Value> answerFromBody(const std::string& body);
};

class QXBOTSCommandTwitterFollow : public QXBOTSCommandTwitterBase {
  public:
    using QXBOTSCommandTwitterBase::QXBOTSCommandTwitterBase;
    static std::string commandName() { return "OneTouchSocialCommand.follow"; }
    std::string className() const override { return "QXBOTSCommandTwitterFollow"; }
    void execute() override;

  protected:
    virtual platform::TwitterRequest request(const std::string& screenName) const;
};

class QXBOTSCommandTwitterUnfollow : public QXBOTSCommandTwitterFollow {
  public:
    using QXBOTSCommandTwitterFollow::QXBOTSCommandTwitterFollow;
    static std::string commandName() { return "OneTouchSocialCommand.unfollow"; }
    std::string className() const override { return "QXBOTSCommandTwitterUnfollow"; }

  protected:
    platform::TwitterRequest request(const std::string& screenName) const override;
};

class QXBOTSCommandTwitterTweet : public QXBOTSCommandTwitterBase {
  public:
    using QXBOTSCommandTwitterBase::QXBOTSCommandTwitterBase;
    static std::string commandName() { return "OneTouchSocialCommand.twitterTweet"; }
    std::string className() const override { return "QXBOTSCommandTwitterTweet"; }
    void execute() override;

  private:
    void compose();
};

}  // namespace velmo
