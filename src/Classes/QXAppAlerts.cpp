#include "Classes/QXAppAlerts.h"

#include "platform/AppContext.h"

namespace velmo {

QXAppAlerts& QXAppAlerts::sharedInstance() {
    return platform::AppContext::current().get<QXAppAlerts>(
        [] { return std::unique_ptr<QXAppAlerts>(new QXAppAlerts()); });
}

int QXAppAlerts::prepareAppAlert() {
    alertType_ = kNone;
    return alertType_;
}

void QXAppAlerts::showAppAlert() {
    alertType_ = kNone;
}

}  // namespace velmo
