#pragma once

// The bridge's ad window commands, for ad creatives and landing pages:
//
//   AdCommand.open?url=..&fullscreen=..&injectQxb=..&allowBrowsing=..
//        a landing page (microsite) for the address; no answer on success
//   AdCommand.close                        closes the landing page it runs in
//   AdCommand.getOrientationProperties     the landing page's orientation
//   AdCommand.setOrientationProperties?allowOrientationChange=..&forceOrientation=..
//
// All four are synchronous.

#include "bridge/QXBCommand.h"

namespace velmo {

class QXBAdCommandOpen : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "AdCommand.open"; }
    std::string className() const override { return "QXBAdCommandOpen"; }
    void execute() override;
};

class QXBAdCommandClose : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "AdCommand.close"; }
    std::string className() const override { return "QXBAdCommandClose"; }
    void execute() override;
};

class QXBAdCommandGetOrientationProperties : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "AdCommand.getOrientationProperties"; }
    std::string className() const override { return "QXBAdCommandGetOrientationProperties"; }
    void execute() override;
};

class QXBAdCommandSetOrientationProperties : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "AdCommand.setOrientationProperties"; }
    std::string className() const override { return "QXBAdCommandSetOrientationProperties"; }
    void execute() override;
};

}  // namespace velmo
