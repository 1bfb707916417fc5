/*
 * Writes calendar events as an iCalendar file under the documents directory, through one
 * CalendarStore kept in the current application context. requestAccess records the configured
 * answer as the authorization and posts the reply to the main loop. save appends the event and
 * rewrites the whole file from every event held, removing the event again when writing fails.
 * iCalendarEvent and its helpers turn one event, its recurrence rule and its alarms into VEVENT
 * text with CRLF line ends.
 */
#include "platform/Calendar.h"

#include <cmath>
#include <ctime>

#include "platform/AppContext.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Platform.h"

namespace velmo::platform {

namespace {

std::string utcStamp(double seconds) {
    // Fractions are dropped toward negative infinity, so 1.7 seconds stamps as second 1 and -0.5
    // as -1.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Text values escape backslash, semicolon, comma and line breaks.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // For example, "a,b;c" becomes "a\,b\;c"; carriage returns are dropped, so only \n encodes
        // a line break.
        if (c == '\\' || c == ';' || c == ',')
            out += '\\', out += c;
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string joined(const std::vector<int>& values) {
    std::string out;
    for (int value : values)
        out += (out.empty() ? "" : ",") + std::to_string(value);
    return out;
}

std::string rule(const RecurrenceRule& rule) {
    static const char* kFrequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    static const char* kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    // The frequency's numeric value indexes the table directly, so the table's order has to match
    // the order of the frequency values.
    std::string out = "RRULE:FREQ=" + std::string(kFrequencies[static_cast<int>(rule.frequency)]);
    out += ";INTERVAL=" + std::to_string(rule.interval);
    if (rule.end)
        out += ";UNTIL=" + utcStamp(*rule.end);
    std::string days;
    // Days of the week run from 1 (Sunday) to 7 (Saturday); {2, 4} gives "BYDAY=MO,WE", and a
    // value outside 1 to 7 is left out.
    for (int day : rule.daysOfWeek)
        if (day >= 1 && day <= 7)
            days += (days.empty() ? "" : ",") + std::string(kDays[day - 1]);
    if (!days.empty())
        out += ";BYDAY=" + days;
    if (!rule.daysOfMonth.empty())
        out += ";BYMONTHDAY=" + joined(rule.daysOfMonth);
    if (!rule.daysOfYear.empty())
        out += ";BYYEARDAY=" + joined(rule.daysOfYear);
    if (!rule.monthsOfYear.empty())
        out += ";BYMONTH=" + joined(rule.monthsOfYear);
    out += "\r\n";
    for (double date : rule.exceptionDates)
        out += "EXDATE:" + utcStamp(date) + "\r\n";
    return out;
}

}  // namespace

CalendarStore& CalendarStore::shared() {
    return AppContext::current().get<CalendarStore>();
}

void CalendarStore::requestAccess(std::function<void(bool granted)> done) {
    // The answer comes from answerWhenAsked_ and is stored at once; only the callback is posted to
    // the main loop.
    bool granted = answerWhenAsked_;
    authorization_ = granted ? CalendarAuthorization::Authorized : CalendarAuthorization::Denied;
    mainLoop().post([done = std::move(done), granted] {
        if (done)
            done(granted);
    });
}

std::string CalendarStore::filePath() {
    return current().directories().documents() + "/Calendar/velmo.ics";
}

std::optional<std::string> CalendarStore::save(const CalendarEvent& event) {
    // Only an explicit denial refuses; a store that was never asked still saves.
    if (authorization_ == CalendarAuthorization::Denied)
        return std::string("No access to the calendar.");
    events_.push_back(event);
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velmo//Velmo//EN\r\n";
    // Each event's index goes into its UID, so two events starting in the same second still get
    // different UIDs.
    for (std::size_t i = 0; i < events_.size(); ++i)
        text += iCalendarEvent(events_[i], i);
    text += "END:VCALENDAR\r\n";
    std::string path = filePath();
    if (!files::createDirectories(path.substr(0, path.rfind('/'))) ||
        !files::writeAtomically(path, text)) {
        // Taking the event back keeps the held list in step with what was last written
        // successfully.
        events_.pop_back();
        return "The calendar file " + path + " could not be written.";
    }
    return std::nullopt;
}

std::string iCalendarEvent(const CalendarEvent& event, std::size_t index) {
    std::string out = "BEGIN:VEVENT\r\n";
    out += "UID:velmo-" + utcStamp(event.start) + "-" + std::to_string(index) + "@velmo\r\n";
    out += "DTSTAMP:" + utcStamp(event.start) + "\r\n";
    out += "DTSTART:" + utcStamp(event.start) + "\r\n";
    out += "DTEND:" + utcStamp(event.end) + "\r\n";
    out += "SUMMARY:" + escaped(event.title) + "\r\n";
    if (!event.notes.empty())
        out += "DESCRIPTION:" + escaped(event.notes) + "\r\n";
    if (!event.location.empty())
        out += "LOCATION:" + escaped(event.location) + "\r\n";
    if (event.recurrence)
        out += rule(*event.recurrence);
    for (const CalendarAlarm& alarm : event.alarms) {
        out += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:" + escaped(event.title) + "\r\n";
        if (alarm.absoluteDate) {
            out += "TRIGGER;VALUE=DATE-TIME:" + utcStamp(*alarm.absoluteDate) + "\r\n";
        } else {
            // The offset is rounded to whole seconds and written as a duration, so -900.4 gives
            // "TRIGGER:-PT900S".
            long long seconds = std::llround(alarm.relativeOffset);
            out += std::string("TRIGGER:") + (seconds < 0 ? "-" : "") + "PT" +
                   std::to_string(seconds < 0 ? -seconds : seconds) + "S\r\n";
        }
        out += "END:VALARM\r\n";
    }
    out += "END:VEVENT\r\n";
    return out;
}

}  // namespace velmo::platform
