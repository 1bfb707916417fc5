// Dates formatted for the page: from a time or from the date text a page's
// script writes, in the reader's locale and time zone, "am"/"pm" at the end.

#include <gtest/gtest.h>

#include "ViewerFixture.h"
#include "viewer/commands/PageDateText.h"

namespace velmo::testing {
namespace {

TEST_F(ViewerTest, FormatDateAnswersTheArticleDateWithLowerCaseAmPm) {
    auto viewer = openStory("d1");
    struct Case {
        std::string query;
        std::string text;  // empty: "No date passed"
    };
    const Case cases[] = {
        {"time=1797194400", "Sunday, Dec 13, 2026 - 8:40pm"},
        {"time=1797156000", "Sunday, Dec 13, 2026 - 10:00am"},
        // A page's script date: 24-hour time, offset, zone name in brackets.
        {"date=Sun%20Dec%2013%202026%2020%3A40%3A00%20GMT%2B0000%20(Coordinated%20Universal%"
         "20Time)",
         "Sunday, Dec 13, 2026 - 8:40pm"},
        {"date=Sun%20Dec%2013%202026%2012%3A30%3A00%20GMT%2B0100%20(CET)",
         "Sunday, Dec 13, 2026 - 11:30am"},
        {"time=0", ""},
        {"", ""},
        {"date=yesterday", ""},
    };
    for (const auto& c : cases) {
        auto reply =
            decode(answer(*viewer, "zz://FormatCommand.formatDate?requestId=9&" + c.query));
        if (c.text.empty()) {
            EXPECT_TRUE(reply.failure) << c.query;
            EXPECT_EQ(reply.payload["message"], Value("No date passed")) << c.query;
        } else {
            EXPECT_FALSE(reply.failure) << c.query;
            EXPECT_EQ(reply.text, c.text) << c.query;
        }
    }
}

TEST_F(ViewerTest, PageDateTextIsReadInEnglishWhateverTheDeviceLocale) {
    platform().device().localeIdentifier = "de_DE";
    EXPECT_EQ(secondsFromPageDate("Sun Dec 13 2026 20:40:00 GMT+0000 (Koordinierte Weltzeit)"),
              std::optional<std::int64_t>(1797194400));
    EXPECT_EQ(secondsFromPageDate("Sun Dec 13 2026 15:40:00 GMT-0500"),
              std::optional<std::int64_t>(1797194400));
    EXPECT_FALSE(secondsFromPageDate("So. Dez. 13 2026 20:40:00 GMT+0000"));
    EXPECT_FALSE(secondsFromPageDate("Sun Dec 13 2026 20:40:00 GMT+0000 trailing"));
}

}  // namespace
}  // namespace velmo::testing
