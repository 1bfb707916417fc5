// Pages' calendar objects read into events: date-times, the hour-long
// default, alarms and the repetition rules with their exception dates.

#include <gtest/gtest.h>

#include "bridge/QXBEKEventUtilities.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

using namespace QXBEKEventUtilities;

// Seconds since the Unix epoch. Every readable case in the next test names this same instant, only
// with a different offset form.
constexpr double kMay20At10Utc = 1369044000;  // 2013-05-20T10:00:00Z, a Monday

// Accepted forms are a trailing Z, ±hh:mm, ±hhmm, a time without seconds and fractional seconds.
// For example, 12:00 at +02:00 and 05:30 at -04:30 both come to 10:00 UTC. A date alone, a time
// without any offset, month 13, other layouts and the empty string all give nullopt.
TEST(CalendarEventTest, DateTimesReadWithEveryOffsetFormAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {"2013-05-20T10:00:00Z", kMay20At10Utc},
        {"2013-05-20T10:00Z", kMay20At10Utc},
        {"2013-05-20T12:00:00+02:00", kMay20At10Utc},
        {"2013-05-20T12:00:00+0200", kMay20At10Utc},
        {"2013-05-20T05:30:00-04:30", kMay20At10Utc},
        {"2013-05-20T10:00:00.250Z", kMay20At10Utc},
        {"2013-05-20", std::nullopt},
        {"2013-05-20T10:00:00", std::nullopt},
        {"2013-13-20T10:00:00Z", std::nullopt},
        {"20 May 2013 10:00", std::nullopt},
        {"", std::nullopt},
    };
    // Streaming the text makes a failing expectation name its case.
    for (const Case& c : cases)
        EXPECT_EQ(dateFromW3CString(c.text), c.seconds) << c.text;
}

// The current time is passed as 1000, so any field that falls back to now shows up as exactly
// 1000.
platform::CalendarEvent eventFrom(const std::string& json) {
    auto parsed = json::parse(json);
    EXPECT_TRUE(parsed && parsed->dictionary()) << json;
    platform::CalendarEvent event;
    populateEvent(event, *parsed->dictionary(), 1000);
    return event;
}

TEST(CalendarEventTest, FieldsDefaultsAndAlarms) {
    auto event =
        eventFrom(R"({"start":"2013-05-20T10:00:00Z","summary":"Match","description":"Final",
                               "location":"Park","reminder":"-900000"})");
    EXPECT_EQ(event.start, kMay20At10Utc);
    // With no end given, the end is derived as start plus 3600 seconds.
    EXPECT_EQ(event.end, kMay20At10Utc + 3600) << "without an end the event lasts an hour";
    EXPECT_EQ(event.title, "Match");
    EXPECT_EQ(event.notes, "Final");
    EXPECT_EQ(event.location, "Park");
    ASSERT_EQ(event.alarms.size(), 1u);
    EXPECT_FALSE(event.alarms[0].absoluteDate);
    // The reminder string is read as milliseconds, so "-900000" becomes a relative alarm 900
    // seconds before the start.
    EXPECT_EQ(event.alarms[0].relativeOffset, -900);
    EXPECT_FALSE(event.recurrence);

    // The unreadable start falls back to the passed-in now. A reminder written as a date-time
    // becomes an absolute alarm, here 900 seconds before the constant.
    auto unreadable = eventFrom(R"({"start":"soon","reminder":"2013-05-20T09:45:00Z"})");
    EXPECT_EQ(unreadable.start, 1000) << "an unreadable start is now";
    ASSERT_EQ(unreadable.alarms.size(), 1u);
    EXPECT_EQ(unreadable.alarms[0].absoluteDate, kMay20At10Utc - 900);
}

// Day-in-week numbers run 0 = SU to 6 = SA. An interval of 0 or none becomes 1. A day-in-month of
// 0 is written as -1, the month's last day. "expires" becomes UNTIL. A frequency the writer has no
// rule for ("hourly") leaves no RRULE at all.
TEST(CalendarEventTest, RepetitionRules) {
    struct Case {
        const char* recurrence;
        const char* ruleLine;  // as the calendar file writes it; "" for no rule
    };
    const Case cases[] = {
        {R"({"frequency":"weekly","daysInWeek":[1]})", "RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO"},
        {R"({"frequency":"weekly","daysInWeek":[0,6],"interval":2})",
         "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,SA"},
        {R"({"frequency":"monthly","daysInMonth":[0,15],"interval":0})",
         "RRULE:FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=-1,15"},
        {R"({"frequency":"yearly","daysInYear":[100],"monthsInYear":[4],"expires":"2014-01-01T00:00:00Z"})",
         "RRULE:FREQ=YEARLY;INTERVAL=1;UNTIL=20140101T000000Z;BYYEARDAY=100;BYMONTH=4"},
        {R"({"frequency":"hourly"})", ""},
    };
    for (const Case& c : cases) {
        auto event = eventFrom(std::string(R"({"start":"2013-05-20T10:00:00Z","recurrence":)") +
                               c.recurrence + "}");
        // Lines of the calendar text end in CRLF, so each rule line is searched for with "\r\n"
        // after it. This means a match must be the whole line, not a prefix of a longer one.
        std::string text = platform::iCalendarEvent(event, 0);
        if (*c.ruleLine)
            EXPECT_NE(text.find(std::string(c.ruleLine) + "\r\n"), std::string::npos)
                << c.recurrence << "\n"
                << text;
        else
            EXPECT_EQ(text.find("RRULE"), std::string::npos) << text;
    }
}

// The entry that does not parse is dropped. The readable one is start + 2 × 86400 seconds, two
// days on. It is written on its own EXDATE line right after the RRULE line, and no BYSETPOS part
// appears.
TEST(CalendarEventTest, ADailyRuleWithOneExceptionKeepsEveryOtherDay) {
    auto event = eventFrom(R"({"start":"2013-05-20T10:00:00Z","recurrence":{"frequency":"daily",
        "exceptionDates":["2013-05-22T10:00:00Z","not a date"]}})");
    ASSERT_TRUE(event.recurrence);
    EXPECT_EQ(event.recurrence->exceptionDates, std::vector<double>{kMay20At10Utc + 2 * 86400});
    std::string text = platform::iCalendarEvent(event, 0);
    EXPECT_NE(text.find("RRULE:FREQ=DAILY;INTERVAL=1\r\nEXDATE:20130522T100000Z\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("BYSETPOS"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmo::testing
