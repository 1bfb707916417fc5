/*
 * Turns a page's W3C calendar object into a platform calendar event. populateEvent reads each date
 * through dateFromW3CString and maps the recurrence name with frequencyNamed. It gathers the day
 * and month lists with numbers and an adjuster that shifts each value into the platform's
 * numbering. Absent or unreadable fields fall back to defaults instead of failing.
 */
#include "bridge/QXBEKEventUtilities.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

namespace velmo::QXBEKEventUtilities {

namespace {

// A value that is not an array gives an empty list, and entries that are not numbers are skipped,
// so [1, "x", 3] with weekDay gives [2, 4].
std::vector<int> numbers(const Value& list, int (*adjust)(int)) {
    std::vector<int> out;
    if (const Array* values = list.array())
        for (const Value& value : *values)
            if (value.isInteger() || value.isReal())
                out.push_back(adjust(static_cast<int>(value.intValue())));
    return out;
}

// 0 = Sunday becomes the platform's 1.
int weekDay(int day) {
    return day + 1;
}
// 0 (and below) counts from the end: 0 becomes -1.
int monthOrYearDay(int day) {
    // Positive days pass through unchanged: 15 stays 15, 0 becomes -1, -1 becomes -2.
    return day < 1 ? day - 1 : day;
}
int unchanged(int value) {
    return value;
}

}  // namespace

std::optional<double> dateFromW3CString(std::string_view text) {
    // The whole text must match. Seconds and a fractional part are optional and the fraction is
    // discarded. Group 7 is the zone, group 8 its sign, and groups 9 and 10 the offset's hours and
    // minutes.
    static const std::regex kForm(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|([+-])(\d{2}):?(\d{2}))$)");
    std::cmatch m;
    if (!std::regex_match(text.data(), text.data() + text.size(), m, kForm))
        return std::nullopt;
    // Unmatched groups read as 0, so "10:00" without seconds means 10:00:00.
    auto number = [&](int group) { return m[group].matched ? std::stoi(m[group].str()) : 0; };
    std::tm parts{};
    parts.tm_year = number(1) - 1900;
    parts.tm_mon = number(2) - 1;
    parts.tm_mday = number(3);
    parts.tm_hour = number(4);
    parts.tm_min = number(5);
    parts.tm_sec = number(6);
    // Only fields outside these bounds are refused; a seconds value of 60 is let through for a
    // leap second.
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    // timegm reads the fields as UTC and the offset is then taken away. For "10:00+02:00", 7200
    // seconds are subtracted, giving 08:00 UTC; a "-" sign adds them instead.
    double seconds = static_cast<double>(timegm(&parts));
    if (m[8].matched) {
        int offset = number(9) * 3600 + number(10) * 60;
        seconds -= m[8].str() == "-" ? -offset : offset;
    }
    return seconds;
}

std::optional<platform::RecurrenceFrequency> frequencyNamed(std::string_view name) {
    using F = platform::RecurrenceFrequency;
    if (name == "daily")
        return F::Daily;
    if (name == "weekly")
        return F::Weekly;
    if (name == "monthly")
        return F::Monthly;
    if (name == "yearly")
        return F::Yearly;
    return std::nullopt;
}

void populateEvent(platform::CalendarEvent& event, const Dictionary& object, double now) {
    auto dateOf = [&](std::string_view key) -> std::optional<double> {
        const std::string* text = object[key].string();
        return text ? dateFromW3CString(*text) : std::nullopt;
    };
    // Without a readable start the event begins at `now`, and without a readable end it lasts one
    // hour from its start.
    event.start = dateOf("start").value_or(now);
    event.end = dateOf("end").value_or(event.start + 3600);
    event.title = object["summary"].stringOr("");
    event.notes = object["description"].stringOr("");
    event.location = object["location"].stringOr("");

    if (const std::string* reminder = object["reminder"].string()) {
        platform::CalendarAlarm alarm;
        // A reminder that parses as a date-time is absolute. Otherwise it is read as decimal
        // milliseconds and turned into seconds, so "900000" gives 900. Text that is not a number
        // gives an offset of 0.
        if (auto at = dateFromW3CString(*reminder))
            alarm.absoluteDate = at;
        else
            alarm.relativeOffset = std::strtod(reminder->c_str(), nullptr) / 1000;
        event.alarms.push_back(alarm);
    }

    // With no recurrence dictionary or no known frequency, the event is left without recurrence.
    const Dictionary* recurrence = object["recurrence"].dictionary();
    if (!recurrence)
        return;
    const std::string* name = (*recurrence)["frequency"].string();
    auto frequency = name ? frequencyNamed(*name) : std::nullopt;
    if (!frequency)
        return;
    platform::RecurrenceRule rule;
    rule.frequency = *frequency;
    const Value& interval = (*recurrence)["interval"];
    // Only a positive number is taken. A fraction such as 0.5 is clamped up to 1 by the max, so
    // the interval is never 0.
    if ((interval.isInteger() || interval.isReal()) && interval.doubleValue() > 0)
        rule.interval = std::max(1, static_cast<int>(interval.intValue()));
    // An unreadable expiry date leaves the rule with no end.
    if (const std::string* expires = (*recurrence)["expires"].string())
        rule.end = dateFromW3CString(*expires);
    using F = platform::RecurrenceFrequency;
    // Only the list matching the frequency is read; a daily rule takes none of them.
    if (rule.frequency == F::Yearly) {
        rule.daysOfYear = numbers((*recurrence)["daysInYear"], monthOrYearDay);
        rule.monthsOfYear = numbers((*recurrence)["monthsInYear"], unchanged);
    } else if (rule.frequency == F::Monthly) {
        rule.daysOfMonth = numbers((*recurrence)["daysInMonth"], monthOrYearDay);
    } else if (rule.frequency == F::Weekly) {
        rule.daysOfWeek = numbers((*recurrence)["daysInWeek"], weekDay);
    }
    // The exception dates themselves are left out; nothing else of the
    // rule changes for them.
    if (const Array* exceptions = (*recurrence)["exceptionDates"].array())
        for (const Value& value : *exceptions)
            if (const std::string* text = value.string())
                if (auto date = dateFromW3CString(*text))
                    rule.exceptionDates.push_back(*date);
    event.recurrence = std::move(rule);
}

}  // namespace velmo::QXBEKEventUtilities
