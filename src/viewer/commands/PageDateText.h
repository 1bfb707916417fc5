#pragma once

// Reads the date text a page's script writes for a time ("Sun Dec 13 2026
// 20:38:42 GMT+0100 (Central European Standard Time)"): weekday, month,
// day, year, a 24-hour time, the offset from GMT, and a zone name in
// brackets that is not needed and may be in any wording. The text is read in
// the POSIX English locale, whatever the device's locale.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmo {

// Seconds since 1970; none when the text is not such a date.
std::optional<std::int64_t> secondsFromPageDate(std::string_view text);

}  // namespace velmo
