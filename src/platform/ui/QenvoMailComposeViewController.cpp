/*
 * Implements the mail composer's form and buttons: the form fields write into the recipient,
 * subject and body members, and "send" turns them into a "mailto:" address that the platform
 * opens. Cancel, send and failure all end in finish(), which hands the result to onFinish.
 */
#include "platform/ui/QenvoMailComposeViewController.h"

#include "platform/PercentEncoding.h"
#include "platform/Platform.h"
#include "platform/ui/AddressList.h"

namespace velmo {

void QenvoMailComposeViewController::finish(MailComposeResult result) {
    // The composer stays alive while its owner reacts (and dismisses it).
    auto keep = weak_from_this().lock();
    // Moving the handler out and then clearing onFinish means a second finish() finds nothing to
    // call. The explicit null assignment is needed because a moved-from std::function is not
    // guaranteed to be empty.
    auto handler = std::move(onFinish);
    onFinish = nullptr;
    if (handler)
        handler(*this, result);
}

std::string QenvoMailComposeViewController::mailtoURL() const {
    std::string query;
    auto add = [&query](const char* key, const std::string& value) {
        // Empty values add no parameter. With only a subject "Hi" set, the query is "?subject="
        // followed by the encoded "Hi", with no "cc=" or "bcc=".
        if (value.empty())
            return;
        query += (query.empty() ? "?" : "&") + std::string(key) + "=" +
                 platform::percentEncodeQueryValue(value);
    };
    add("cc", ui::joinAddressList(ccRecipients));
    add("bcc", ui::joinAddressList(bccRecipients));
    add("subject", subject);
    add("body", body);
    // The "to" recipients form the address path, and the query follows it, so the result has the
    // form "mailto:" + path + "?cc=…&subject=…".
    return "mailto:" + ui::encodedAddressPath(toRecipients) + query;
}

ui::FormState QenvoMailComposeViewController::formState() const {
    ui::FormState state;
    state.fields = {{"to", "To", ui::joinAddressList(toRecipients)},
                    {"subject", "Subject", subject},
                    {"body", "Message", body}};
    // Only a count of attachments reaches the form; their bytes never enter the mailto address.
    if (!attachments.empty())
        state.notes.push_back(std::to_string(attachments.size()) +
                              " attached file(s) cannot be handed to the mail program and stay "
                              "behind.");
    return state;
}

bool QenvoMailComposeViewController::setFieldValue(const std::string& name,
                                                   const std::string& value) {
    // "to" is split into a list of addresses; any other name is refused with false and nothing
    // changes.
    if (name == "to")
        toRecipients = ui::splitAddressList(value);
    else if (name == "subject")
        subject = value;
    else if (name == "body")
        body = value;
    else
        return false;
    return true;
}

std::vector<ui::ButtonInfo> QenvoMailComposeViewController::buttons() const {
    return {{"send", true, "Send"}, {"cancel", true, "Cancel"}};
}

bool QenvoMailComposeViewController::pressButton(const std::string& name) {
    if (name == "cancel") {
        finish(MailComposeResult::Cancelled);
        return true;
    }
    if (name != "send")
        return false;
    // Sent means only that the platform accepted the address for the external mail program.
    bool handed = platform::current().openExternalURL(mailtoURL());
    finish(handed ? MailComposeResult::Sent : MailComposeResult::Failed);
    return true;
}

}  // namespace velmo
