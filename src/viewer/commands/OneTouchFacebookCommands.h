#pragma once

// The page's one-touch Facebook commands, through a FacebookManager of
// their own for the hosting screen (only the data answers are
// safe-encoded):
//
//   OneTouchSocialCommand.facebookShare / sharePhoto?status=..&url=..&imageUrl=..
//       &base64Image=..&title=..&description=..&group=..   {"facebookId": id or null}
//   OneTouchSocialCommand.facebookRequestData?path=..&verb=..&requiredPermissions=..
//   OneTouchSocialCommand.facebookRequestComments / facebookRequestLikes?facebookId=..
//       the Graph data
//   OneTouchSocialCommand.facebookAction?path=..&verb=..&actionParams={..}&requiredPermissions=..
//   OneTouchSocialCommand.facebookCreateComment?facebookId=..&message=..
//   OneTouchSocialCommand.facebookCreateInternalLike?facebookId=..
//       {"facebookId": id}, or null without one
//   OneTouchSocialCommand.hasUserLiked?facebookId=..   {"doesUserLike": bool}
//   OneTouchSocialCommand.facebookRequestReadPermissions?requiredPermissions=..   null
//
// Missing or malformed arguments fail with code 7, a closed login or
// missing permissions with 103; the manager's failures are answered with
// its error dictionary as it is.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/QXBAsynchronousCommand.h"
#include "sharing/FacebookManager.h"

namespace velmo {

class OTSCommandFacebookBase : public QXBAsynchronousCommand, public FacebookManagerDelegate {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;

    void shareDidFinish(const std::optional<std::string>& postId) override;
    void shareDidFail(const Dictionary& error) override;
    void shareAborted() override;
    void requestDataSuccess(const Value& result) override;
    void requestDataFailure(const std::optional<Dictionary>& error) override;
    void publishActionSuccess(const std::optional<std::string>& objectId) override;
    void publishActionFailure(const Dictionary& error) override;
    void hasUserLikedAnUrlSuccess(bool liked) override;
    void hasUserLikedAnUrlFailure(const Dictionary& error) override;

  protected:
    // A manager for the hosting screen that answers this command.
    std::shared_ptr<FacebookManager> makeManager(Dictionary parameters);
    // The "requiredPermissions" argument as a list; answers the failure and
    // gives none when it is missing or of another kind.
    std::optional<std::vector<std::string>> requiredPermissions();
    // Answers 103 and gives false unless the login is open and holds them.
    bool checkSession(const std::vector<std::string>& permissions);
    // Publishes on an edge of the object ("comments", "likes"), which needs
    // "publish_stream".
    void publishOnObject(const std::string& objectId, const char* edge, Dictionary actionParams);

    std::shared_ptr<FacebookManager> manager_;
};

class OTSCommandFacebookShare : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookShare"; }
    std::string className() const override { return "OTSCommandFacebookShare"; }
    void execute() override;

    // The manager's parameters for the page's arguments.
    static Dictionary shareParameters(const QXBCommand& command);
};

class OTSCommandFacebookSharePhoto : public OTSCommandFacebookShare {
  public:
    using OTSCommandFacebookShare::OTSCommandFacebookShare;
    static std::string commandName() { return "OneTouchSocialCommand.sharePhoto"; }
    std::string className() const override { return "OTSCommandFacebookSharePhoto"; }
};

class OTSCommandFacebookRequestData : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookRequestData"; }
    std::string className() const override { return "OTSCommandFacebookRequestData"; }
    void execute() override;
};

// Comments and likes of one object: "read_stream" is needed.
class OTSCommandFacebookRequestComments : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookRequestComments"; }
    std::string className() const override { return "OTSCommandFacebookRequestComments"; }
    void execute() override;

  protected:
    virtual std::string object() const { return "comments"; }
};

class OTSCommandFacebookRequestLikes : public OTSCommandFacebookRequestComments {
  public:
    using OTSCommandFacebookRequestComments::OTSCommandFacebookRequestComments;
    static std::string commandName() { return "OneTouchSocialCommand.facebookRequestLikes"; }
    std::string className() const override { return "OTSCommandFacebookRequestLikes"; }

  protected:
    std::string object() const override { return "likes"; }
};

class OTSCommandFacebookPublishAction : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookAction"; }
    std::string className() const override { return "OTSCommandFacebookPublishAction"; }
    void execute() override;
};

class OTSCommandFacebookCreateComment : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookCreateComment"; }
    std::string className() const override { return "OTSCommandFacebookCreateComment"; }
    void execute() override;
};

class OTSCommandFacebookCreateInternalLike : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.facebookCreateInternalLike"; }
    std::string className() const override { return "OTSCommandFacebookCreateInternalLike"; }
    void execute() override;
};

class OTSCommandFacebookHasUserLiked : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() { return "OneTouchSocialCommand.hasUserLiked"; }
    std::string className() const override { return "OTSCommandFacebookHasUserLiked"; }
    void execute() override;
};

class OTSCommandFacebookRequestReadPermissions : public OTSCommandFacebookBase {
  public:
    using OTSCommandFacebookBase::OTSCommandFacebookBase;
    static std::string commandName() {
        return "OneTouchSocialCommand.facebookRequestReadPermissions";
    }
    std::string className() const override { return "OTSCommandFacebookRequestReadPermissions"; }
    void execute() override;

  private:
    void reported(platform::FacebookClient::Outcome outcome);
};

}  // namespace velmo
