/*
 * Turns a page's date text or epoch seconds into the configured display date, failing when no
 * nonzero time results.
 */
#include "viewer/commands/FormatCommandFormatDate.h"

#include "Classes/Database/ContentItemDetail.h"
#include "viewer/commands/PageDateText.h"

namespace velmo {

void FormatCommandFormatDate::internalExecute(const Dictionary& arguments) {
    std::int64_t seconds = 0;
    // A present date argument wins over time even when it is not text or cannot be read; those
    // cases leave 0 and so fail.
    if (const Value* date = arguments.find("date")) {
        if (const std::string* text = date->string())
            seconds = secondsFromPageDate(*text).value_or(0);
    } else {
        seconds = arguments.get("time").intValue();
    }
    if (seconds == 0) {
        failureResponse(Value(Dictionary{{"message", Value("No date passed")}}));
        return;
    }
    successResponse(Value(ContentItemDetail::timeAsFormattedDate(seconds)),
                    QXBURLEncoding::Encoded);
}

}  // namespace velmo
