/*
 * Turns the page's date text into whole seconds since 1970. A trailing bracketed zone name and the
 * outer spaces are cut off, the rest is converted to UTF-16, and each pattern in kPatterns is
 * tried in turn; the first one that reads the whole text gives the result. Each attempt builds its
 * own lenient SimpleDateFormat in the POSIX English locale, so a failed pattern leaves nothing
 * behind for the next one.
 */
#include "viewer/commands/PageDateText.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>

namespace velmo {

namespace {

// The page's form, then the same with the offset written "GMT-0800".
constexpr const char* kPatterns[] = {
    "EEE MMM d yyyy H:mm:ss ZZZZ",
    "EEE MMM d yyyy H:mm:ss 'GMT'Z",
};

// Only spaces are cut; tabs and newlines stay and will make every pattern fail.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The text without a trailing "(zone name)".
std::string_view withoutZoneName(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.back() == ')') {
        // The cut starts at the last "(", and a closing bracket with no opening one leaves the
        // text as it is.
        std::size_t open = text.rfind('(');
        if (open != std::string_view::npos)
            text = trimmed(text.substr(0, open));
    }
    return text;
}

std::optional<double> parseWith(const char* pattern, const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern, -1, US_INV),
                                 icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.setLenient(true);
    icu::ParsePosition position(0);
    UDate date = format.parse(text, position);
    // Everything must be read: a date that stops half-way is not this form.
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        return std::nullopt;
    // ICU's UDate counts milliseconds, so 1500 ms becomes 1.5 seconds here.
    return date / 1000.0;
}

}  // namespace

std::optional<std::int64_t> secondsFromPageDate(std::string_view text) {
    const std::string_view date = withoutZoneName(text);
    if (date.empty())
        return std::nullopt;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(date.data(), static_cast<int32_t>(date.size())));
    for (const char* pattern : kPatterns) {
        // floor rounds toward the earlier time: -1.5 s becomes -2, where a plain cast would give
        // -1.
        if (auto seconds = parseWith(pattern, unicode); seconds && std::isfinite(*seconds))
            return static_cast<std::int64_t>(std::floor(*seconds));
    }
    return std::nullopt;
}

}  // namespace velmo
