#pragma once

// The configurable application alert. For now nothing is ever due
// (alert type 2); the "AppAlert" section is read later.

#include <memory>

namespace velmo {

class QXAppAlerts {
  public:
    // 0: a terminal alert is due; 1: an ordinary alert is due; 2: nothing.
    enum AlertType { kTerminal = 0, kOrdinary = 1, kNone = 2 };

    static QXAppAlerts& sharedInstance();

    // Decides which alert is due and remembers it as alertType().
    int prepareAppAlert();
    // Shows the prepared alert, if any; the type becomes 2.
    void showAppAlert();
    int alertType() const { return alertType_; }

  private:
    QXAppAlerts() = default;
    int alertType_ = kNone;
};

}  // namespace velmo
