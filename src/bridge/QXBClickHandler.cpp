/*
 * Routes tel, mailto and sms addresses from page clicks to the device's phone, mail and message
 * applications. A call waits for the reader on an alert. The address and the alert are kept in
 * members until the dismiss callback runs; it holds the handler only weakly and opens the address
 * on Proceed. Mail and text messages show an OK alert when they cannot be handed on.
 */
#include "bridge/QXBClickHandler.h"

#include <vector>

#include "bridge/QXBUrl.h"
#include "bridge/QXBUtilities.h"
#include "platform/AsciiText.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

namespace {

// Splits at every separator and keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        pieces.emplace_back(
            text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return pieces;
}

}  // namespace

std::string QXBClickHandler::appName() const {
    return platform::current().bundle().infoString("CFBundleDisplayName");
}

bool QXBClickHandler::handleUrl(const std::string& url, platform::WebView* /*webView*/) {
    std::string scheme = asciiLowercase(QXBUrl::scheme(url));
    if (scheme == "tel") {
        handleTel(url);
    } else if (scheme == "mailto") {
        handleMailTo(url);
    } else if (scheme == "sms") {
        handleSMS(url);
    } else {
        return false;
    }
    return true;
}

void QXBClickHandler::showMessage(const std::string& message) {
    auto alert = std::make_shared<ui::Alert>("", message, std::vector<std::string>{"OK"});
    alert->cancelButtonIndex = 0;
    alert->show();
}

void QXBClickHandler::handleTel(const std::string& url) {
    std::string number = url.substr(url.find(':') + 1);
    if (number.starts_with("//"))
        number.erase(0, 2);
    externalURL_ = url;
    auto alert = std::make_shared<ui::Alert>(
        "", "You are now leaving the " + appName() + " app to call " + number + ".",
        std::vector<std::string>{"Proceed", "Cancel"});
    alert->cancelButtonIndex = 1;
    std::weak_ptr<QXBClickHandler> weakSelf = weak_from_this();
    alert->onDismiss = [weakSelf](int button) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Moving out leaves the optional engaged, hence the reset. Clearing it before opening
        // means a second dismiss finds no address, and the member reference to the alert is
        // dropped.
        auto address = std::move(self->externalURL_);
        self->externalURL_.reset();
        self->alert_.reset();
        if (button == 0 && address)
            platform::current().openExternalURL(*address);
    };
    alert_ = alert;
    alert->show();
}

void QXBClickHandler::handleMailTo(const std::string& url) {
    std::string rest = url.substr(url.find(':') + 1);
    auto pieces = split(rest, '?');
    // More than one "?" is refused without a message: "a?b?c" splits into three pieces.
    if (pieces.size() > 2)
        return;
    // The desktop's mail application is the composer: the address goes to
    // it whole, once it reads as a mail address with its fields.
    if (pieces.size() == 2) {
        for (const auto& item : split(pieces[1], '&')) {
            auto parts = split(item, '=');
            // Only items of the form key=value are checked. A value whose percent escapes do not
            // decode stops the mail with a message.
            if (parts.size() == 2 && !QXUtility::stringByDecodingPercentEscapes(parts[1])) {
                showMessage("Unable to send email. Please try again.");
                return;
            }
        }
    }
    if (!platform::current().openExternalURL(url))
        showMessage(
            "In order to send email, you must first configure a mail account on the device.");
}

void QXBClickHandler::handleSMS(const std::string& url) {
    std::string rest = url.substr(url.find(':') + 1);
    std::size_t question = rest.find('?');
    std::string numbers = rest.substr(0, question);
    if (numbers.starts_with("//"))
        numbers.erase(0, 2);
    std::vector<std::string> recipients;
    // Recipients are the comma-separated numbers before "?", with empty ones dropped:
    // "sms:1,,2?body=hi" gives 1 and 2.
    for (auto& number : split(numbers, ','))
        if (!number.empty())
            recipients.push_back(number);
    std::string body;
    if (question != std::string::npos) {
        if (auto arguments = QXBUtilities::argumentsFromQueryString(rest.substr(question + 1))) {
            for (const auto& [key, value] : *arguments) {
                // The first key equal to "body" in any letter case decides; an array value leaves
                // the body empty.
                if (asciiLowercase(key) == "body") {
                    if (value.isString())
                        body = value.stringValue();
                    break;
                }
            }
        }
    }
    auto from = QXBUtilities::findDefaultViewController();
    // The handler is passed weakly as the composer's delegate. No screen, or a composer that is
    // refused, gives the Messages alert.
    if (!from || !QXBUtilities::showMessageComposerWithRecipients(
                     std::move(recipients), std::move(body), from, weak_from_this())) {
        showMessage("In order to send a message, you must first configure Messages in Settings.");
    }
}

}  // namespace velmo

namespace velmo {

void QXBClickHandler::messageComposeViewController(QXBMessageComposeViewController& controller,
                                                   QXBMessageComposeResult /*result*/) {
    controller.dismissViewController(true);
}

}  // namespace velmo
