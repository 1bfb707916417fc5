// The desktop backend's main loop and its URL matching, without a display.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "desktop/TurnUntil.h"
#include "platform/gtk/GtkRunLoop.h"
#include "platform/gtk/GtkWebView.h"

namespace velmo::platform {
namespace {

TEST(GtkRunLoop, PostsFromOtherThreadsRunOnTheMainThreadInOrder) {
    GtkRunLoop loop;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads);
    int ran = 0;
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                loop.post([&, t, i] {
                    allOnMain = allOnMain && loop.isMainThread();
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(turnUntil(loop, [&] { return ran == kThreads * kEach; }));
    EXPECT_TRUE(allOnMain);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST(GtkRunLoop, APostRunsOnALaterTurn) {
    GtkRunLoop loop;
    std::vector<std::string> order;
    bool done = false;
    loop.post([&] {
        loop.post([&] {
            order.push_back("posted from a task");
            done = true;
        });
        order.push_back("first");
    });
    EXPECT_TRUE(order.empty()) << "post must never run the task inline";
    ASSERT_TRUE(turnUntil(loop, [&] { return done; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "posted from a task"}));
}

// The same rule as the headless loop: a task that throws is logged and stops
// the process, posted or timed.
TEST(GtkRunLoopDeathTest, ATaskThatThrowsStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto throwing = [] { throw std::runtime_error("a task's fault"); };
    auto never = [] { return false; };
    EXPECT_DEATH(
        {
            GtkRunLoop loop;
            loop.post(throwing);
            turnUntil(loop, never, 5);
        },
        "run loop: a task threw: a task's fault");
    EXPECT_DEATH(
        {
            GtkRunLoop loop;
            loop.schedule(0.001, throwing);
            turnUntil(loop, never, 5);
        },
        "run loop: a task threw: a task's fault");
}

TEST(GtkRunLoop, TimersFireOnceRepeatUntilCancelledAndCancelledOnesNever) {
    GtkRunLoop loop;
    int once = 0, repeated = 0, cancelled = 0;
    auto single = loop.schedule(0.001, [&] { ++once; });
    std::shared_ptr<Timer> repeating;
    repeating = loop.schedule(
        0.001,
        [&] {
            if (++repeated == 3)
                repeating->cancel();  // from inside its own task
        },
        true);
    auto dropped = loop.schedule(0.001, [&] { ++cancelled; });
    dropped->cancel();
    EXPECT_FALSE(dropped->isValid());
    ASSERT_TRUE(turnUntil(loop, [&] { return once == 1 && repeated == 3; }));
    // A few more turns: nothing else may fire.
    bool settled = false;
    loop.schedule(0.02, [&] { settled = true; });
    ASSERT_TRUE(turnUntil(loop, [&] { return settled; }));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(single->isValid());
    EXPECT_FALSE(repeating->isValid());
}

TEST(GtkRunLoop, BackgroundWorkIsCounted) {
    GtkRunLoop loop;
    {
        BackgroundWork first(loop), second(loop);
        EXPECT_EQ(loop.backgroundWorkCount(), 2);
    }
    EXPECT_EQ(loop.backgroundWorkCount(), 0);
}

TEST(WebKitComparableURL, MatchesWhatWebKitReportsForTheAddressAsked) {
    struct Case {
        const char* asked;
        const char* reported;
    };
    const Case cases[] = {
        {"HTTP://Example.COM", "http://example.com/"},
        {"http://127.0.0.1:8780", "http://127.0.0.1:8780/"},
        {"http://host?q=A", "http://host/?q=A"},
        {"http://Host/Path/File.html?Q=1#F", "http://host/Path/File.html?Q=1#F"},
        {"file:///tmp/Page.html", "file:///tmp/Page.html"},
        {"about:blank", "about:blank"},
        {"ZZ://Family.action?a=1", "zz://family.action/?a=1"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(webKitComparableURL(each.asked), each.reported) << each.asked;
}

}  // namespace
}  // namespace velmo::platform
