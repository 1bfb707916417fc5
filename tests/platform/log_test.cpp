// The one logger: what a sink receives, and replacing a sink while other
// threads log.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/Log.h"

namespace velmo {
namespace {

using platform::LogCapture;
using platform::LogEntry;
using platform::LogLevel;

TEST(LogTest, EntriesKeepTheirLevelCategoryAndExactText) {
    LogCapture capture;
    platform::log("Command Not Found: 100% %@");
    platform::log(LogLevel::Warning, "run loop", "two\nlines");
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::Info);
    EXPECT_EQ(entries[0].category, "");
    EXPECT_EQ(entries[0].text, "Command Not Found: 100% %@");
    EXPECT_EQ(entries[1].level, LogLevel::Warning);
    EXPECT_EQ(entries[1].category, "run loop");
    EXPECT_EQ(entries[1].text, "two\nlines");
}

TEST(LogTest, AnInnerCaptureHandsBackToTheOuterOne) {
    LogCapture outer;
    {
        LogCapture inner;
        platform::log("inner");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"inner"});
    }
    platform::log("outer");
    EXPECT_EQ(outer.lines(), std::vector<std::string>{"outer"});
}

// A capture goes while another thread keeps logging: an entry on its way to
// it must arrive before the capture is gone, and none may come after.
TEST(LogTest, AReplacedSinkIsNeverCalledAfterSetLogSinkReturns) {
    struct Sink {
        std::atomic<int> entries{0};
        std::atomic<bool> replaced{false};
    };
    // Between rounds the entries go nowhere, not to stderr.
    platform::LogSink original = platform::setLogSink([](const LogEntry&) {});
    std::atomic<int> entriesAfterReplacement{0};
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop)
            platform::log(LogLevel::Info, "test", "tick");
    });
    for (int round = 0; round < 50; ++round) {
        auto sink = std::make_unique<Sink>();
        Sink* target = sink.get();
        platform::LogSink previous = platform::setLogSink([&, target](const LogEntry&) {
            ++target->entries;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (target->replaced)
                ++entriesAfterReplacement;
        });
        while (target->entries == 0)
            std::this_thread::yield();
        platform::setLogSink(std::move(previous));
        target->replaced = true;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        sink.reset();
    }
    stop = true;
    logger.join();
    platform::setLogSink(std::move(original));
    EXPECT_EQ(entriesAfterReplacement, 0);
}

}  // namespace
}  // namespace velmo
