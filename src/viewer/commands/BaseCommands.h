#pragma once

// The application's general page commands (any trusted page):
//
//   NativeUICommand.getURL?url=..            the body, safe-encoded; a failed
//       request answers {"code": 8, "message": "Error: ..."}
//   NativeUICommand.openInternalLink?url=..  the address in a web screen
//       presented over the page; no answer
//   NativeUICommand.playAudio?url=..         the leaving confirmation, then
//       the system plays it on "Proceed"; answers null either way

#include <optional>
#include <string>

#include "bridge/QXBCommand.h"
#include "bridge/QXBNativeUICommands.h"

namespace velmo {

class NativeUICommandGetURL : public QXBNativeUICommandGetURL {
  public:
    using QXBNativeUICommandGetURL::QXBNativeUICommandGetURL;
    std::string className() const override { return "NativeUICommandGetURL"; }

  protected:
    void answerFailure(const std::string& description, std::optional<int> status) override;
};

class NativeUICommandOpenInternalLink : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "NativeUICommand.openInternalLink"; }
    std::string className() const override { return "NativeUICommandOpenInternalLink"; }
    void execute() override;
};

class NativeUICommandPlayAudio : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.playAudio"; }
    std::string className() const override { return "NativeUICommandPlayAudio"; }
    void execute() override;
};

// The alert shown when a page asks for something that needs the network.
void showNetworkUnavailableAlert();

}  // namespace velmo
