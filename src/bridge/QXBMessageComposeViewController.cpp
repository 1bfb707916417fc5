#include "bridge/QXBMessageComposeViewController.h"

namespace velmo {

void QXBMessageComposeViewController::finish(QXBMessageComposeResult result) {
    auto keep = weak_from_this().lock();
    if (auto delegate = messageComposeDelegate.lock())
        delegate->messageComposeViewController(*this, result);
}

}  // namespace velmo
