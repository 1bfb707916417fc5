/*
 * Tests format, which fills a printf-like pattern from typed arguments, and QXLogger, which frames
 * each message between level banners and hands it to the platform log. The format tests pin down
 * conversions, flags and how mismatched or missing arguments fall back to text. The logger tests
 * read what platform::LogCapture collected during each case, including the place prefix the QX_LOG
 * macros add.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "qxkernel/Utility/QXFormat.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo {
namespace {

TEST(Format, ConvertsByPatternAndArgumentType) {
    const std::string name = "feed";
    // "%@" takes any value and prints it as text.
    EXPECT_EQ(format("Insert failed: %@", std::string("disk full")), "Insert failed: disk full");
    EXPECT_EQ(format("%s::%d::%s::%@", "File.cpp", 42, "save", name), "File.cpp::42::save::feed");
    // 2.25 gives "2.2" and 1.96 gives "2.0": a half that is exact in binary rounds to even, as
    // printf does.
    EXPECT_EQ(format("pd=%1.1f", 2.25), "pd=2.2");
    EXPECT_EQ(format("pd=%1.1f", 1.96), "pd=2.0");
    EXPECT_EQ(format("%f", 1700000000.25), "1700000000.250000");
    // 1LL << 40 is 1099511627776, so the long long conversion must keep the full 64-bit value.
    EXPECT_EQ(format("%ld|%lu|%lld", -7L, 7UL, 1LL << 40), "-7|7|1099511627776");
    // Zero padding to width 5, left-justifying to width 4, right-justifying to width 4 with the
    // minus sign counted in the width, and a forced plus sign.
    EXPECT_EQ(format("%05d|%-4d|%4d|%+d", 42, 7, -3, 5), "00042|7   |  -3|+5");
    EXPECT_EQ(format("%x %X", 255, 255), "ff FF");
    EXPECT_EQ(format("%.2s", "abcdef"), "ab");
    EXPECT_EQ(format("%@ %@ %@", Value(3), Value(2.5), Value("v")), "3 2.5 v");
    EXPECT_EQ(format("%d%%", 50), "50%");
}

TEST(Format, MismatchesNeverReadPastTheArguments) {
    // A text argument under a number conversion is shown as text; a number
    // under "%@" as its digits; conversions without an argument stay as written.
    EXPECT_EQ(format("%d", "seven"), "seven");
    EXPECT_EQ(format("%@", 12), "12");
    // There is only one argument: the first "%@" takes it, and the later conversions are copied
    // into the output as written.
    EXPECT_EQ(format("%@ and %@ and %s", "one"), "one and %@ and %s");
    // A lone "%" at the end of the pattern is kept as text.
    EXPECT_EQ(format("100%"), "100%");
    EXPECT_EQ(format("%q", 1), "%q");
}

TEST(Logger, WritesOneFramedEntryPerLevel) {
    struct Case {
        QXLogger::Level level;
        const char* name;
    };
    const Case cases[] = {{QXLogger::Level::Error, "ERROR"},
                          {QXLogger::Level::Warning, "WARNING"},
                          {QXLogger::Level::Info, "INFO"}};
    for (const auto& c : cases) {
        // A new capture for each case, so each one sees exactly the entry its own log call wrote.
        platform::LogCapture capture;
        QXLogger::instance().log(c.level, "the message");
        const auto entries = capture.entries();
        ASSERT_EQ(entries.size(), 1u);
        // The frame is a newline, a banner holding the level name, the message with one space on
        // each side, and a closing line of dashes.
        EXPECT_EQ(entries[0].text, std::string("\n------------ ") + c.name +
                                       " ------------\n the message \n"
                                       "------------------------------");
        // The one logger gets the level itself, under the kernel's category.
        EXPECT_EQ(entries[0].level, c.level);
        EXPECT_EQ(entries[0].category, "kernel");
    }
}

TEST(Logger, MessagesAreNeverUsedAsPatterns) {
    platform::LogCapture capture;
    // The message is full of conversion specifiers; finding it unchanged inside the frame shows
    // that logWarning never uses it as a pattern.
    QXLogger::instance().logWarning("100% %@ %s %n {}");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("\n 100% %@ %s %n {} \n"), std::string::npos);
}

TEST(Logger, MacrosPutThePlaceInFrontOfTheText) {
    platform::LogCapture capture;
    // The macro sits on the following line, so its __LINE__ is one more than here.
    const int line = __LINE__ + 1;
    QX_LOG_ERROR("save failed");
    QX_LOG_INFO(format("%d items", 3));
    ASSERT_EQ(capture.lines().size(), 2u);
    // The prefix is the file's base name, the line and the function name joined by "::"; inside a
    // gtest body the function is TestBody.
    EXPECT_EQ(capture.lines()[0],
              "\n------------ ERROR ------------\n FormatLoggerTest.cpp::" + std::to_string(line) +
                  "::TestBody::save failed \n------------------------------");
    EXPECT_NE(capture.lines()[1].find("------------ INFO ------------"), std::string::npos);
    EXPECT_NE(capture.lines()[1].find("::TestBody::3 items \n"), std::string::npos);
}

}  // namespace
}  // namespace velmo
