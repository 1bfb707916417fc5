#pragma once

// The five days of the forecast panel, built from the weather service's
// forecast answer (an array, one element per day, today first), and the
// dates the panel writes. Days are counted on the calendar, never as
// 86400-second steps, so a daylight-saving change does not repeat or skip
// a weekday.

#include <array>
#include <string>

#include "platform/Value.h"

namespace velmo::weather_days {

inline constexpr int kForecastDays = 5;
// The keys the panel's day views are configured under, today first.
inline constexpr std::array<const char*, kForecastDays> kDayKeys = {
    "firstday", "secondday", "thirdday", "fourthday", "fifthday"};

// The abbreviated English weekday ("Mon") of the local calendar day
// `daysAhead` days after the one `now` (seconds since 1970) falls on.
std::string weekdayAfter(double now, int daysAhead);

// "Last updated: 9:05 AM PST, Sun, December 13" in local time.
std::string lastUpdatedText(double now);

// The entries under kDayKeys, each {"day", "image", "temperature"}: the day
// part is the element's "day" object, else its "night" object; its "icon"
// names the image through "WeatherIconsSmall"; the temperature reads
// "<max>°/<min>°" with "-" for a missing value. Elements missing from a
// short answer give no entry.
Dictionary forecastEntries(const Value& forecast, double now);

}  // namespace velmo::weather_days
