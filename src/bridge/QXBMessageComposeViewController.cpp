/*
 * Backs a text-message composer shown as a form. formState and setFieldValue move the recipients
 * and body between the form and the fields. pressButton ends the session through finish, which
 * reports the result to the weakly held delegate. Sending builds an "sms:" address and asks the
 * platform to open it.
 */
#include "bridge/QXBMessageComposeViewController.h"

#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "platform/ui/AddressList.h"

namespace velmo {

void QXBMessageComposeViewController::finish(QXBMessageComposeResult result) {
    // Holds a strong reference for the call, so the controller outlives the delegate's handling
    // even if that drops the last other owner while dismissing.
    auto keep = weak_from_this().lock();
    if (auto delegate = messageComposeDelegate.lock())
        delegate->messageComposeViewController(*this, result);
}

std::string QXBMessageComposeViewController::smsURL() const {
    std::string url = "sms:" + ui::encodedAddressPath(recipients);
    // The body is appended only when non-empty; the recipients form the address path.
    if (!body.empty())
        url += "?body=" + platform::percentEncodeQueryValue(body);
    return url;
}

ui::FormState QXBMessageComposeViewController::formState() const {
    ui::FormState state;
    state.fields = {{"recipients", "To", ui::joinAddressList(recipients)},
                    {"body", "Message", body}};
    return state;
}

bool QXBMessageComposeViewController::setFieldValue(const std::string& name,
                                                    const std::string& value) {
    if (name == "recipients")
        recipients = ui::splitAddressList(value);
    else if (name == "body")
        body = value;
    else
        return false;
    return true;
}

std::vector<ui::ButtonInfo> QXBMessageComposeViewController::buttons() const {
    return {{"send", true, "Send"}, {"cancel", true, "Cancel"}};
}

bool QXBMessageComposeViewController::pressButton(const std::string& name) {
    if (name == "cancel") {
        finish(QXBMessageComposeResult::Cancelled);
        return true;
    }
    // Unknown button names change nothing and report no result.
    if (name != "send")
        return false;
    // Sent means only that the platform accepted the address, and a refusal reports Failed.
    bool handed = platform::current().openExternalURL(smsURL());
    finish(handed ? QXBMessageComposeResult::Sent : QXBMessageComposeResult::Failed);
    return true;
}

}  // namespace velmo
