#pragma once

// The page asking for native facilities (answers never safe-encoded):
//
//   NativeUICommand.showDialog?title=..&body=..&buttons=A&buttons=B
//       an alert; answers {"pressedButtonLabel", "requestId"}
//   NativeUICommand.openExternalLink?url=..   the leaving confirmation, then
//       the system opens the address on "Proceed"; answers null either way
//   NativeUICommand.sendEmail?subject=..&body=..&to=..   the mail composer
//   NativeUICommand.sendSMS?recipients=..&body=..        the text composer
//   NativeUICommand.getURL?url=..[&cache=true]           the body as text
//
// Every one of them is asynchronous: it answers once the reader has chosen
// or the fetch has ended.

#include <optional>
#include <string>

#include "bridge/QXBAsynchronousCommand.h"
#include "bridge/QXBMessageComposeViewController.h"

namespace velmo {

namespace platform {
struct HttpResult;
}

class QXBNativeUICommandShowDialog : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.showDialog"; }
    std::string className() const override { return "QXBNativeUICommandShowDialog"; }
    void execute() override;
};

class QXBNativeUICommandOpenExternalLink : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.openExternalLink"; }
    std::string className() const override { return "QXBNativeUICommandOpenExternalLink"; }
    void execute() override;
};

class QXBNativeUICommandSendEmail : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.sendEmail"; }
    std::string className() const override { return "QXBNativeUICommandSendEmail"; }
    void execute() override;

  protected:
    // The device has no mail account to send from: fails with code 4.
    virtual void cannotSendMail();
};

class QXBNativeUICommandSendSMS : public QXBAsynchronousCommand, public QXBMessageComposeDelegate {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.sendSMS"; }
    std::string className() const override { return "QXBNativeUICommandSendSMS"; }
    void execute() override;
    void messageComposeViewController(QXBMessageComposeViewController& controller,
                                      QXBMessageComposeResult result) override;
};

// GET of an address for the page; only http and https are fetched, and an
// answer with a status outside 2xx is a failed request, not a body.
class QXBNativeUICommandGetURL : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.getURL"; }
    std::string className() const override { return "QXBNativeUICommandGetURL"; }
    void execute() override;

  protected:
    // The body arrived (safe-encoded UTF-8 text).
    virtual void answerBody(const std::string& body);
    // The request failed: {"code": 8, "message", "http_code" when known}.
    virtual void answerFailure(const std::string& description, std::optional<int> status);
    // Whether the locally cached answer may serve.
    virtual bool allowsCachedAnswer() const;

  private:
    void arrived(const platform::HttpResult& result);
};

}  // namespace velmo
