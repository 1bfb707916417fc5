/*
 * Holds one alert's content and reports showing and dismissal to the screen host. visible_ gates
 * both calls, so each showing gets at most one dismissal report and one onDismiss call.
 */
#include "platform/ui/Alert.h"

#include <algorithm>

#include "platform/ui/ScreenModelSupport.h"

namespace velmo::ui {

Alert::Alert(std::string alertTitle, std::string alertMessage,
             std::vector<std::string> buttonTitles, Style alertStyle)
    : title(std::move(alertTitle)),
      message(std::move(alertMessage)),
      buttons(std::move(buttonTitles)),
      style(alertStyle) {}

void Alert::show() {
    // Showing an alert that is already visible sends no second report to the host.
    if (visible_)
        return;
    visible_ = true;
    detail::tellHost([&](ScreenHost& host) { host.alertShown(*this); });
}

void Alert::dismiss(int buttonIndex) {
    // Once per showing: a second press or a dismissal from code after the
    // reader's press does nothing.
    if (!visible_)
        return;
    visible_ = false;
    auto keep = weak_from_this().lock();  // the host may hold the last reference
    detail::tellHost([&](ScreenHost& host) { host.alertDismissed(*this, buttonIndex); });
    if (onDismiss) {
        // The callback is copied into the deferred task, so it still runs on the later turn even
        // if onDismiss is reassigned or the alert is gone by then.
        detail::later([callback = onDismiss, buttonIndex] { callback(buttonIndex); });
    }
}

std::optional<int> Alert::indexOf(const std::string& caption) const {
    auto found = std::find(buttons.begin(), buttons.end(), caption);
    if (found == buttons.end())
        return std::nullopt;
    // With repeated captions, this is the index of the first match.
    return static_cast<int>(found - buttons.begin());
}

std::shared_ptr<Alert> showOkAlert(const std::string& title, const std::string& message,
                                   std::function<void()> onOk) {
    auto alert = std::make_shared<Alert>(title, message, std::vector<std::string>{"OK"});
    // The lone OK button at index 0 is also the cancel button.
    alert->cancelButtonIndex = 0;
    if (onOk)
        alert->onDismiss = [onOk = std::move(onOk)](int) { onOk(); };
    alert->show();
    return alert;
}

}  // namespace velmo::ui
