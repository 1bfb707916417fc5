#include "bridge/QXBAsynchronousCommand.h"

namespace velmo {

void QXBAsynchronousCommand::execute() {
    auto self = weak_from_this().lock();
    auto delegate = lifecycleDelegate.lock();
    if (self && delegate)
        delegate->asynchronousCommandInitiated(self);
}

void QXBAsynchronousCommand::successResponse(const Value& value, QXBURLEncoding encoding) {
    // Letting go may release the last reference: keep this object until the
    // answer is out and the call has returned.
    auto keep = weak_from_this().lock();
    QXBCommand::successResponse(value, encoding);
    complete();
}

void QXBAsynchronousCommand::failureResponse(const Value& error, QXBURLEncoding encoding) {
    auto keep = weak_from_this().lock();
    QXBCommand::failureResponse(error, encoding);
    complete();
}

void QXBAsynchronousCommand::complete() {
    auto self = weak_from_this().lock();
    auto delegate = lifecycleDelegate.lock();
    if (self && delegate)
        delegate->asynchronousCommandComplete(self);
}

}  // namespace velmo
