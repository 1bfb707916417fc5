#include "Classes/QXAppAlerts.h"

namespace velmo {

QXAppAlerts& QXAppAlerts::sharedInstance() {
    static QXAppAlerts alerts;
    return alerts;
}

int QXAppAlerts::prepareAppAlert() {
    alertType_ = kNone;
    return alertType_;
}

void QXAppAlerts::showAppAlert() {
    alertType_ = kNone;
}

}  // namespace velmo
