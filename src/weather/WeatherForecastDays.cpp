/*
 * Builds the day entries and date texts of the forecast panel from local time. forecastEntries
 * reads up to five array elements. It names each day with weekdayAfter, which steps calendar days
 * through mktime at noon, maps the icon through the "WeatherIconsSmall" configuration, and joins
 * the max and min temperatures. lastUpdatedText writes a 12-hour clock with the zone, weekday,
 * month and day.
 */
#include "weather/WeatherForecastDays.h"

#include <ctime>
#include <string>

#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::weather_days {

namespace {

constexpr std::array<const char*, 7> kWeatherWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                         "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kWeatherMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

std::tm weatherLocalTime(double now) {
    // Fractional seconds are dropped.
    std::time_t seconds = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// A temperature as the service sent it, "-" when absent.
std::string weatherTemperatureText(const Value& value) {
    if (value.isNull())
        return "-";
    std::string text = value.stringValue();
    return text.empty() ? "-" : text;
}

}  // namespace

std::string weekdayAfter(double now, int daysAhead) {
    std::tm day = weatherLocalTime(now);
    // Noon of the wanted calendar day: no daylight-saving change moves it
    // to another day.
    day.tm_mday += daysAhead;
    // For example, day 30 plus 3 gives day 33, which mktime normalises to the third of the next
    // month.
    day.tm_hour = 12;
    day.tm_min = 0;
    day.tm_sec = 0;
    // The value -1 lets mktime decide whether daylight saving applies on the new day.
    day.tm_isdst = -1;
    std::time_t normalised = std::mktime(&day);
    std::tm result{};
    localtime_r(&normalised, &result);
    return kWeatherWeekdays[static_cast<std::size_t>(result.tm_wday) % 7];
}

std::string lastUpdatedText(double now) {
    std::tm local = weatherLocalTime(now);
    // Hours 0 and 12 both show as 12, and 13:05 gives 1:05 PM.
    int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    int minute = local.tm_min % 60;
    // Minutes are padded to two digits, so 5 becomes "05".
    std::string minutes = (minute < 10 ? "0" : "") + std::to_string(minute);
    // A null tm_zone leaves the zone abbreviation out of the text.
    std::string zone = local.tm_zone ? local.tm_zone : "";
    return "Last updated: " + std::to_string(hour) + ":" + minutes +
           (local.tm_hour < 12 ? " AM" : " PM") + (zone.empty() ? "" : " " + zone) + ", " +
           kWeatherWeekdays[static_cast<std::size_t>(local.tm_wday) % 7] + ", " +
           kWeatherMonths[static_cast<std::size_t>(local.tm_mon) % 12] + " " +
           std::to_string(local.tm_mday);
}

Dictionary forecastEntries(const Value& forecast, double now) {
    const Value icons = QXConfigManager::configForKey("WeatherIconsSmall");
    Dictionary entries;
    const Array* days = forecast.array();
    if (!days)
        return entries;
    // The loop stops after five elements or at the end of the array, whichever comes first.
    for (int index = 0; index < kForecastDays && static_cast<std::size_t>(index) < days->size();
         ++index) {
        const Value& element = (*days)[static_cast<std::size_t>(index)];
        const Value& dayPart = element["day"].isDictionary() ? element["day"] : element["night"];
        std::string icon = dayPart["icon"].stringValue();
        // An empty icon, or one the table does not map, gives an empty image name.
        std::string image = icon.empty() ? std::string() : icons[icon].stringOr("");
        Dictionary entry;
        // Index 0 is always "Today"; later indexes are weekdays counted on from now.
        entry.set("day", Value(index == 0 ? std::string("Today") : weekdayAfter(now, index)));
        entry.set("image", Value(image));
        entry.set("temperature", Value(weatherTemperatureText(element["maxTemp"]) + "°/" +
                                       weatherTemperatureText(element["minTemp"]) + "°"));
        entries.set(kDayKeys[static_cast<std::size_t>(index)], Value(std::move(entry)));
    }
    return entries;
}

}  // namespace velmo::weather_days
