#pragma once

// The configurable application alert (configuration section "AppAlert"): one
// message with an optional action button, identified by a GUID so that each
// new message is shown afresh. A terminal alert stops the start before the
// main screen at every start; an ordinary one reappears at most every
// "Frequency" seconds, at most "Limit" + 1 times, and never after its action
// was pressed. What was shown is kept in the stored preference
// "USER_DEFAULTS_KEY_APPALERT_GUID" (a dictionary).
//
// The action opens a URL (only http, https or the store's own scheme, through
// the platform's launcher) or presents the store product sheet for an item
// identifier.

#include <memory>
#include <optional>
#include <string>

#include "platform/Value.h"

namespace velmo {
namespace ui {
class Alert;
}

class QXAppAlerts {
  public:
    // 0: a terminal alert is due; 1: an ordinary alert is due; 2: nothing.
    enum AlertType { kTerminal = 0, kOrdinary = 1, kNone = 2 };

    // Keys of the stored state.
    static constexpr const char* kStateGUID = "GUID";
    static constexpr const char* kStateTerminal = "Terminal";
    static constexpr const char* kStateLimit = "Limit";
    static constexpr const char* kStateCurrentLimit = "USER_DEFAULTS_KEY_APPALERT_CURRENT_LIMIT";
    static constexpr const char* kStateLastShown = "USER_DEFAULTS_KEY_APPALERT_LASTSHOWN";
    static constexpr const char* kStateGUIDClicked = "USER_DEFAULTS_KEY_APPALERT_GUID_CLICKED";

    static QXAppAlerts& sharedInstance();

    // Reads the section afresh, decides which alert is due and remembers it
    // as alertType().
    int prepareAppAlert();
    // Shows the prepared alert, if any; the type becomes 2.
    void showAppAlert();
    int alertType() const { return alertType_; }

    // The alert on screen, if any.
    std::shared_ptr<ui::Alert> alertView() const;

  private:
    QXAppAlerts() = default;
    void parse(const Dictionary& config);
    bool hasActionButton() const;
    void alertDismissed(int buttonIndex, int dismissIndex);
    void performAction();
    static std::optional<Dictionary> storedState();
    static void storeState(const Dictionary& state);

    int alertType_ = kNone;
    std::shared_ptr<ui::Alert> alertView_;

    std::string guid_;
    std::string title_;
    std::string message_;
    std::string actionToPerform_;
    std::string okCaption_;
    std::string cancelCaption_;
    std::string itunesUrl_;
    std::int64_t frequency_ = 0;
    std::int64_t limit_ = 0;
    bool terminal_ = false;
    std::string theNewAppVersion_;
    // Answers of an alert that outlives this object are dropped.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace velmo
