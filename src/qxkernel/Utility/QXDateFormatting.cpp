/*
 * Formats times with ICU date formatters built for the device's locale and time zone. It uses
 * ICU's defaults when no platform is installed or the device names none. format() builds a key
 * from the pattern, locale and zone and looks it up in a per-thread cache of formatters; on a
 * miss, makeFormatter creates one. It then converts seconds to ICU's milliseconds and formats. A
 * pattern that ICU rejects returns nothing and is not cached, so the next call tries to build it
 * again.
 */
#include "qxkernel/Utility/QXDateFormatting.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_map>

#include "platform/Platform.h"

namespace velmo {

namespace {

// Enough for the handful of patterns in use; the cache is emptied when it
// grows past this (a configuration could name any pattern).
constexpr std::size_t kMaxCachedFormatters = 16;

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(std::string_view pattern,
                                                     const std::string& localeId,
                                                     const std::string& timeZoneId) {
    // An empty locale identifier uses ICU's default locale.
    icu::Locale locale = localeId.empty() ? icu::Locale::getDefault()
                                          : icu::Locale::createFromName(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(
            icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        locale, status);
    if (U_FAILURE(status))
        return nullptr;
    std::unique_ptr<icu::TimeZone> zone(
        timeZoneId.empty()
            ? icu::TimeZone::createDefault()
            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneId)));
    // When no zone object comes back, the formatter keeps the zone it was built with.
    if (zone)
        formatter->adoptTimeZone(zone.release());
    formatter->setLenient(true);
    return formatter;
}

}  // namespace

std::string QXDateFormatting::currentLocaleIdentifier() {
    return platform::Platform::isInstalled()
               ? platform::Platform::current().device().localeIdentifier
               : std::string();
}

std::string QXDateFormatting::currentTimeZoneIdentifier() {
    return platform::Platform::isInstalled()
               ? platform::Platform::current().device().timeZoneIdentifier
               : std::string();
}

std::string QXDateFormatting::currentTimeZoneName() {
    std::string named = currentTimeZoneIdentifier();
    if (!named.empty())
        return named;
    // When the device names no zone, the identifier of ICU's default zone is used instead.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

std::optional<std::string> QXDateFormatting::format(double secondsSince1970,
                                                    std::string_view pattern) {
    const std::string localeId = currentLocaleIdentifier();
    const std::string timeZoneId = currentTimeZoneIdentifier();
    std::string key(pattern);
    // NUL separators keep keys distinct. Pattern "ab" with locale "c" and pattern "a" with locale
    // "bc" would otherwise both read "abc".
    key += '\0';
    key += localeId;
    key += '\0';
    key += timeZoneId;

    // The cache is thread-local because one SimpleDateFormat must not be used from two threads at
    // once, so each thread builds its own.
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
    auto found = cache.find(key);
    if (found == cache.end()) {
        auto formatter = makeFormatter(pattern, localeId, timeZoneId);
        if (!formatter)
            return std::nullopt;
        // The seventeenth distinct key empties all sixteen entries before it is stored, leaving
        // one.
        if (cache.size() >= kMaxCachedFormatters)
            cache.clear();
        found = cache.emplace(std::move(key), std::move(formatter)).first;
    }
    icu::UnicodeString text;
    // For example 1.5 seconds becomes a UDate of 1500 milliseconds.
    found->second->format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace velmo
