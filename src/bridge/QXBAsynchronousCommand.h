#pragma once

// A command whose answer comes after execute() returns (dialogs, composers,
// network). The registry keeps it alive from execute() until its first
// answer; one that never answers stays for the rest of the process.
//
// Subclasses call QXBAsynchronousCommand::execute() first, then start their
// work; each answer is sent first, and then the registry lets go.

#include <memory>

#include "bridge/QXBCommand.h"

namespace velmo {

// Told when an asynchronous command starts and when it has answered.
class QXBFactoryManagedLifetimeDelegate {
  public:
    virtual ~QXBFactoryManagedLifetimeDelegate() = default;
    virtual void asynchronousCommandInitiated(const std::shared_ptr<QXBCommand>& command) = 0;
    virtual void asynchronousCommandComplete(const std::shared_ptr<QXBCommand>& command) = 0;
};

class QXBAsynchronousCommand : public QXBCommand {
  public:
    using QXBCommand::QXBCommand;

    std::string className() const override { return "QXBAsynchronousCommand"; }
    void execute() override;
    void successResponse(const Value& value,
                         QXBURLEncoding encoding = QXBURLEncoding::None) override;
    void failureResponse(const Value& error,
                         QXBURLEncoding encoding = QXBURLEncoding::None) override;

    // Set by the registry to itself when it makes the command. Held weakly:
    // the registry holds the command while it runs, and a strong link back
    // would keep both alive for ever.
    std::weak_ptr<QXBFactoryManagedLifetimeDelegate> lifecycleDelegate;

  protected:
    // Lets the registry go without an answer: for a command whose work ended
    // in a way the page is not told about.
    void complete();
};

}  // namespace velmo
