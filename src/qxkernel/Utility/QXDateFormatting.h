#pragma once

// Dates shown to the reader, written with Unicode date patterns
// ("EEEE, MMM d, yyyy - h:mma") through ICU, in the locale and time zone of
// the platform's device. A device that names none uses the system's own, as
// does a process without an installed platform (tools). Tests pin the device
// to "en_US" and "UTC".

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

class QXDateFormatting {
  public:
    QXDateFormatting() = delete;

    // The time (seconds since 1970) written with the pattern; none when ICU
    // refuses the pattern. Formatters are lenient, as the phone's were, and
    // cached per thread.
    static std::optional<std::string> format(double secondsSince1970, std::string_view pattern);

    // The locale and time zone in force now ("" for the system's own).
    static std::string currentLocaleIdentifier();
    static std::string currentTimeZoneIdentifier();
    // The name of the time zone dates are shown in (the system's own
    // when the device names none), e.g. "Europe/Paris".
    static std::string currentTimeZoneName();
};

}  // namespace velmo
