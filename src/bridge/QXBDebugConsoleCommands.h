#pragma once

// DebugConsoleCommand.log and DebugConsoleCommand.error: a page's console
// lines. They take their arguments and do nothing else; no answer is sent.

#include "bridge/QXBCommand.h"

namespace velmo {

class QXBDebugConsoleCommandLog : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "DebugConsoleCommand.log"; }
    std::string className() const override { return "QXBDebugConsoleCommandLog"; }
    void execute() override {}
};

class QXBDebugConsoleCommandError : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;
    static std::string commandName() { return "DebugConsoleCommand.error"; }
    std::string className() const override { return "QXBDebugConsoleCommandError"; }
    void execute() override {}
};

}  // namespace velmo
