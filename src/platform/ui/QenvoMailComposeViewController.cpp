#include "platform/ui/QenvoMailComposeViewController.h"

namespace velmo {

void QenvoMailComposeViewController::finish(MailComposeResult result) {
    // The composer stays alive while its owner reacts (and dismisses it).
    auto keep = weak_from_this().lock();
    auto handler = std::move(onFinish);
    onFinish = nullptr;
    if (handler)
        handler(*this, result);
}

}  // namespace velmo
