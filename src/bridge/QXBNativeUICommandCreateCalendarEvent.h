#pragma once

// NativeUICommand.createCalendarEvent?event=<W3C calendar object as JSON>:
// asks for the calendar permission when the reader has not answered yet,
// then shows the event editor with the event filled in. Saved answers null
// (or the store's error, code 1), cancelled or deleted code 2; a missing,
// unreadable or non-object event code 7.

#include "bridge/QXBAsynchronousCommand.h"

namespace velmo {

class QXBNativeUICommandCreateCalendarEvent : public QXBAsynchronousCommand {
  public:
    using QXBAsynchronousCommand::QXBAsynchronousCommand;
    static std::string commandName() { return "NativeUICommand.createCalendarEvent"; }
    std::string className() const override { return "QXBNativeUICommandCreateCalendarEvent"; }
    void execute() override;

  private:
    void showEditor();
};

}  // namespace velmo
