/*
 * Builds the leaving-link alert text and the scheme allow-list, both keyed on scheme(), which
 * lower-cases the part before the first colon.
 */
#include "bridge/LeavingAlert.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo::leaving_alert {

std::string scheme(std::string_view url) {
    std::size_t colon = url.find(':');
    // No colon, or a colon in first place as in ":x", means there is no scheme. So does any
    // character before the colon other than an ASCII letter, a digit, '+', '-' or '.'.
    if (colon == std::string_view::npos || colon == 0)
        return {};
    std::string_view name = url.substr(0, colon);
    // ASCII only, whatever the process locale.
    bool valid = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
    });
    if (!valid)
        return {};
    return asciiLowercase(name);
}

std::string message(std::string_view url, std::string_view appName) {
    std::string name(appName);
    std::string kind = scheme(url);
    if (kind == "tel") {
        std::string_view number = url.substr(url.find(':') + 1);
        if (number.starts_with("//"))
            number.remove_prefix(2);
        std::string shown =
            QXUtility::stringByDecodingPercentEscapes(number).value_or(std::string(number));
        return "You are now leaving the " + name + " app to call " + shown + ".";
    }
    if (kind == "mailto")
        return "You are now leaving the " + name + " app to send email.";
    return "You are now leaving the " + name + " app. This link will take you to an external page.";
}

bool mayOpenExternally(std::string_view url) {
    std::string kind = scheme(url);
    return kind == "http" || kind == "https" || kind == "mailto" || kind == "tel";
}

}  // namespace velmo::leaving_alert
