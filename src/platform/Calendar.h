#pragma once

// The reader's calendar as the application sees it: whether it may add
// events, and the events it added. One store per application context
// (CalendarStore::shared()); every backend keeps the saved events in
// memory and writes them, as iCalendar text, to "Calendar/velmo.ics" in the
// documents directory, which a desktop calendar can import or subscribe to.
//
// Until the reader has answered, the permission is NotDetermined; asking
// answers through the callback (on the main loop) with what the backend
// decided: the headless one grants unless a test or the runner set another
// answer first, the desktop grants (the events stay in the reader's file).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmo::platform {

enum class CalendarAuthorization { NotDetermined, Authorized, Denied };
enum class RecurrenceFrequency { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };

// A repetition: every `interval` days, weeks, months or years, limited to
// the listed days and months when they are given, until `end` when set, and
// never on the exception dates.
struct RecurrenceRule {
    RecurrenceFrequency frequency = RecurrenceFrequency::Daily;
    int interval = 1;
    std::optional<double> end;     // seconds since 1970
    std::vector<int> daysOfWeek;   // 1 = Sunday ... 7 = Saturday
    std::vector<int> daysOfMonth;  // 1...31, -1 the last
    std::vector<int> daysOfYear;   // 1...366, -1 the last
    std::vector<int> monthsOfYear;
    std::vector<double> exceptionDates;  // occurrences left out, seconds since 1970
};

// An alarm at a moment, or seconds relative to the start (negative: before).
struct CalendarAlarm {
    std::optional<double> absoluteDate;
    double relativeOffset = 0;
};

struct CalendarEvent {
    std::string title;
    std::string notes;
    std::string location;
    double start = 0;  // seconds since 1970
    double end = 0;
    std::vector<CalendarAlarm> alarms;
    std::optional<RecurrenceRule> recurrence;
};

class CalendarStore {
  public:
    static CalendarStore& shared();

    CalendarAuthorization authorization() const { return authorization_; }
    // What asking will answer (headless: set by tests and the runner).
    void setAnswerWhenAsked(bool granted) { answerWhenAsked_ = granted; }
    void setAuthorization(CalendarAuthorization value) { authorization_ = value; }
    // Asks the reader; the callback runs on a later turn of the main loop.
    void requestAccess(std::function<void(bool granted)> done);

    // Saves the event (this occurrence and its repetitions) and rewrites the
    // calendar file. Answers the error's description when it failed.
    std::optional<std::string> save(const CalendarEvent& event);
    const std::vector<CalendarEvent>& events() const { return events_; }
    // Where the saved events are written.
    static std::string filePath();

  private:
    CalendarAuthorization authorization_ = CalendarAuthorization::NotDetermined;
    bool answerWhenAsked_ = true;
    std::vector<CalendarEvent> events_;
};

// The event as one iCalendar VEVENT (lines ending in CRLF; UTC times).
std::string iCalendarEvent(const CalendarEvent& event, std::size_t index);

}  // namespace velmo::platform
