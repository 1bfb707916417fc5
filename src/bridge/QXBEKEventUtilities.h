#pragma once

// Calendar events described by pages as W3C calendar objects:
//
//   {"start": "2013-05-20T10:00:00+02:00", "end": ..., "summary": ...,
//    "description": ..., "location": ..., "reminder": date-time or
//    milliseconds before the start as decimal text,
//    "recurrence": {"frequency": "daily"|"weekly"|"monthly"|"yearly",
//                   "interval": 2, "expires": date-time,
//                   "exceptionDates": [date-time, ...], "daysInWeek": [0..6],
//                   "daysInMonth": [...], "daysInYear": [...],
//                   "monthsInYear": [...]}}
//
// Date-times are a date, "T", hours and minutes (seconds optional), then "Z"
// or an offset with or without a colon; anything else reads as no date.

#include <optional>
#include <string_view>

#include "platform/Calendar.h"
#include "platform/Value.h"

namespace velmo::QXBEKEventUtilities {

// Seconds since 1970, none when the text is not such a date-time.
std::optional<double> dateFromW3CString(std::string_view text);

// "daily" → Daily ... "yearly" → Yearly; none for any other name.
std::optional<platform::RecurrenceFrequency> frequencyNamed(std::string_view name);

// Fills the event from the object; `now` stands in for an unreadable start.
// The exception dates are left out of the repetition as they are.
void populateEvent(platform::CalendarEvent& event, const Dictionary& object, double now);

}  // namespace velmo::QXBEKEventUtilities
