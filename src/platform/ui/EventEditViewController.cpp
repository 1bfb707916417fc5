/*
 * Builds the event editor's form from event. It has three editable fields (title, location and
 * notes), plus read-only lines for start, end, repetition and alarm count. The start and end times
 * are formatted with ICU in the device's locale and time zone. setFieldValue writes typed text
 * into event at once, so the owner finds the edits there when complete() reports. Save and Cancel
 * presses map to the Saved and Canceled actions.
 */
#include "platform/ui/EventEditViewController.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include "platform/Platform.h"

namespace velmo::ui {

namespace {

// "Dec 14, 2026, 8:40 PM" in the device's language and time zone.
std::string eventMomentText(double seconds) {
    const auto& device = platform::current().device();
    UErrorCode status = U_ZERO_ERROR;
    // Each byte of the identifier becomes one UTF-16 unit for ICU.
    std::u16string zone(device.timeZoneIdentifier.begin(), device.timeZoneIdentifier.end());
    // ICU takes the time style first, so this is a short time and a medium date. An empty zone
    // passes null, which leaves ICU's default zone.
    UDateFormat* format =
        udat_open(UDAT_SHORT, UDAT_MEDIUM, device.localeIdentifier.c_str(),
                  zone.empty() ? nullptr : reinterpret_cast<const UChar*>(zone.data()),
                  zone.empty() ? 0 : static_cast<int32_t>(zone.size()), nullptr, 0, &status);
    UChar wide[128];
    // ICU dates count milliseconds since the epoch, hence the factor of 1000. A failed open skips
    // formatting.
    int32_t length =
        U_SUCCESS(status) ? udat_format(format, seconds * 1000.0, wide, 128, nullptr, &status) : 0;
    // The format is closed whenever it was opened, whether or not formatting succeeded.
    if (format)
        udat_close(format);
    char text[512];
    int32_t written = 0;
    if (U_SUCCESS(status))
        u_strToUTF8(text, sizeof text, &written, wide, length, &status);
    // Any ICU failure falls back to the whole seconds as digits: 1800000000.7 gives "1800000000".
    return U_SUCCESS(status) ? std::string(text, static_cast<std::size_t>(written))
                             : std::to_string(static_cast<long long>(seconds));
}

const char* repetitionText(platform::RecurrenceFrequency frequency) {
    switch (frequency) {
        case platform::RecurrenceFrequency::Daily:
            return "Repeats every day";
        case platform::RecurrenceFrequency::Weekly:
            return "Repeats every week";
        case platform::RecurrenceFrequency::Monthly:
            return "Repeats every month";
        case platform::RecurrenceFrequency::Yearly:
            return "Repeats every year";
    }
    // Reached only for a value outside the four named frequencies.
    return "Repeats";
}

}  // namespace

FormState EventEditViewController::formState() const {
    FormState state;
    state.fields = {{"title", "Title", event.title},
                    {"location", "Location", event.location},
                    {"notes", "Notes", event.notes}};
    state.notes.push_back("Starts " + eventMomentText(event.start));
    state.notes.push_back("Ends " + eventMomentText(event.end));
    if (event.recurrence)
        state.notes.push_back(repetitionText(event.recurrence->frequency));
    if (!event.alarms.empty())
        state.notes.push_back(std::to_string(event.alarms.size()) + " alert(s)");
    return state;
}

bool EventEditViewController::setFieldValue(const std::string& name, const std::string& value) {
    if (name == "title")
        event.title = value;
    else if (name == "location")
        event.location = value;
    else if (name == "notes")
        event.notes = value;
    else
        return false;
    return true;
}

std::vector<ButtonInfo> EventEditViewController::buttons() const {
    return {{"save", true, "Save"}, {"cancel", true, "Cancel"}};
}

bool EventEditViewController::pressButton(const std::string& name) {
    if (name == "save")
        complete(EventEditAction::Saved);
    else if (name == "cancel")
        complete(EventEditAction::Canceled);
    else
        return false;
    return true;
}

}  // namespace velmo::ui
