/*
 * Implements the command helpers mostly by delegating: type checks on argument values, query
 * parsing with "+" read as a blank, reachability by host, flag text, the front-most screen, the
 * message composer and Base64. None of these helpers keeps state of its own.
 */
#include "bridge/QXBUtilities.h"

#include "bridge/QXBMessageComposeViewController.h"
#include "bridge/QXBUrl.h"
#include "platform/Base64.h"
#include "platform/Platform.h"
#include "platform/http/HttpUrl.h"
#include "platform/ui/ViewController.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo {

Value QXBUtilities::validateStringParam(const Value& value) {
    return value.isString() ? value : Value();
}

Value QXBUtilities::validateArrayParam(const Value& value) {
    return value.isArray() ? value : Value();
}

Value QXBUtilities::validateDictionaryParam(const Value& value) {
    return value.isDictionary() ? value : Value();
}

Value QXBUtilities::safeArrayParameter(const Value& value) {
    // A single non-array value is wrapped, so "x" becomes ["x"].
    if (value.isNull() || value.isArray())
        return value;
    return Value(Array{value});
}

std::optional<Dictionary> QXBUtilities::argumentsFromQueryString(std::string_view query) {
    return QXBUrl::arguments(query, QXBUrl::PlusSign::Space);
}

std::shared_ptr<ui::ViewController> QXBUtilities::findDefaultViewController() {
    return QXUtility::findDefaultViewController();
}

bool QXBUtilities::isNetworkReachable(const std::string& url) {
    auto parsed = platform::http::parseUrl(url, platform::http::UrlSource::Location);
    // An unreadable address passes an empty host to the reachability check.
    return platform::current().network().isReachable(parsed ? parsed->host : std::string());
}

bool QXBUtilities::flagParam(const std::optional<std::string>& text, bool otherwise) {
    if (!text)
        return otherwise;
    // Matching is exact and case-sensitive: "True" or "on" read as false even though a value is
    // present.
    return *text == "true" || *text == "1" || *text == "YES" || *text == "yes";
}

std::shared_ptr<QXBMessageComposeViewController> QXBUtilities::showMessageComposerWithRecipients(
    std::vector<std::string> recipients, std::string body,
    const std::shared_ptr<ui::ViewController>& onViewController,
    std::weak_ptr<QXBMessageComposeDelegate> delegate) {
    // Without a screen nothing is created and the caller gets null.
    if (!onViewController)
        return nullptr;
    auto composer = std::make_shared<QXBMessageComposeViewController>();
    // The delegate, recipients and body are all set before the composer is presented.
    composer->messageComposeDelegate = std::move(delegate);
    composer->recipients = std::move(recipients);
    composer->body = std::move(body);
    if (platform::current().device().isTablet())
        composer->modalPresentationStyle = ui::ModalPresentationStyle::FormSheet;
    // The phone notes the status bar's state before presenting and puts it
    // back after; the window model has no status bar, so nothing changes.
    onViewController->presentViewController(composer, true);
    return composer;
}

namespace QXBBase64 {

std::string qxb_base64EncodedString(const Bytes& bytes) {
    return base64::encode(bytes);
}

Bytes qxb_dataFromBase64String(std::string_view text) {
    // Characters outside the alphabet, such as line breaks, are skipped and do not fail the
    // decode.
    return base64::decodeSkippingForeign(text);
}

}  // namespace QXBBase64

}  // namespace velmo
