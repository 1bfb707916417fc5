/*
 * Runs the command with its arguments, or with one shared empty dictionary when there are none,
 * and finds the story screen by downcast.
 */
#include "viewer/commands/ViewerCommand.h"

#include "viewer/MWViewController.h"

namespace velmo {

void ViewerCommand::execute() {
    static const Dictionary kNoArguments;
    internalExecute(arguments() ? *arguments() : kNoArguments);
}

std::shared_ptr<MWViewController> ViewerCommand::viewer() const {
    // This is null when there is no view controller or it is not an MWViewController.
    return std::dynamic_pointer_cast<MWViewController>(viewController());
}

}  // namespace velmo
