#pragma once

// Formats a time for the page in the reader's locale and time zone, with
// the configured "ArticleDateFormat" ("EEEE, MMM d, yyyy - h:mma" when
// absent), a final "AM"/"PM" in lower case:
//
//   FormatCommand.formatDate?time=1797190028
//   FormatCommand.formatDate?date=Sun%20Dec%2013%202026%2020%3A38%3A42%20GMT%2B0000%20(UTC)
//
// Without a usable time (0, absent or unreadable) it fails with
// {"message": "No date passed"}.

#include <string>

#include "viewer/commands/ViewerCommand.h"

namespace velmo {

class FormatCommandFormatDate : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "FormatCommand.formatDate"; }
    std::string className() const override { return "FormatCommandFormatDate"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
