#pragma once

// The base of the story screen's synchronous commands: execute() hands the
// arguments (an empty dictionary when the URL had none) to
// internalExecute(), and the hosting story screen is at hand.

#include <memory>

#include "bridge/QXBCommand.h"

namespace velmo {

class MWViewController;

class ViewerCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;

    void execute() override;

  protected:
    virtual void internalExecute(const Dictionary& arguments) = 0;
    // The screen hosting the page when it is a story screen; none otherwise.
    std::shared_ptr<MWViewController> viewer() const;
};

}  // namespace velmo
