// The headless main loop: ordering, timers on the virtual clock, posts from
// other threads and waiting for background work.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/headless/HeadlessRunLoop.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using platform::HeadlessRunLoop;
using platform::ScopedTimer;
using velmo::testing::HeadlessTest;

// The virtual clock's starting value; the tests measure times as offsets from it.
constexpr double kStart = HeadlessRunLoop::kDefaultStartDate;

TEST(HeadlessRunLoopTest, StartsAtTheDefaultDateAndOnlyMovesWhenAdvanced) {
    HeadlessRunLoop loop;
    EXPECT_EQ(loop.now(), 1797152400.0);  // 2026-12-13 09:00:00 UTC
    bool ran = false;
    // Timers fire only as the virtual clock moves, so runUntilIdle alone leaves a one-second timer
    // unrun.
    loop.schedule(1, [&] { ran = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(loop.now(), kStart);
    loop.advance(0.5);
    EXPECT_FALSE(ran);
    // Two half-second steps reach exactly the due time, and advance runs a timer due at the new
    // time.
    loop.advance(0.5);
    EXPECT_TRUE(ran);
    EXPECT_EQ(loop.now(), kStart + 1);
}

TEST(HeadlessRunLoopTest, PostNeverRunsInline) {
    HeadlessRunLoop loop;
    std::vector<std::string> order;
    loop.post([&] {
        order.push_back("outer");
        loop.post([&] { order.push_back("inner"); });
        order.push_back("outer done");
    });
    EXPECT_TRUE(order.empty());
    // runOnce runs one queued task and returns whether there was one; the post made inside runs on
    // the next call, and the third call finds nothing.
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "outer done"}));
    EXPECT_TRUE(loop.runOnce());
    EXPECT_FALSE(loop.runOnce());
    EXPECT_EQ(order.back(), "inner");
}

TEST(HeadlessRunLoopTest, RunsPostsInOrderAndTimersByTimeThenInsertion) {
    HeadlessRunLoop loop;
    std::vector<std::pair<std::string, double>> order;
    auto note = [&](std::string name) {
        return [&order, &loop, name] { order.emplace_back(name, loop.now() - kStart); };
    };
    loop.schedule(2, note("timer 2s"));
    loop.schedule(1, note("timer 1s first"));
    loop.post(note("post 1"));
    loop.schedule(1, note("timer 1s second"));
    loop.post(note("post 2"));
    // A zero-delay timer still runs after both posts, which were queued before it.
    loop.schedule(0, note("timer now"));
    // A task run by a timer posts: that post runs before the next timer.
    loop.schedule(1.5, [&] {
        order.emplace_back("timer 1.5s", loop.now() - kStart);
        loop.post(note("posted at 1.5s"));
    });

    // advance(3) runs everything due up to kStart + 3 in time order, and timers due at the same
    // time, such as the two 1s timers, run in the order they were scheduled.
    loop.advance(3);

    std::vector<std::pair<std::string, double>> expected{
        {"post 1", 0},          {"post 2", 0},       {"timer now", 0},        {"timer 1s first", 1},
        {"timer 1s second", 1}, {"timer 1.5s", 1.5}, {"posted at 1.5s", 1.5}, {"timer 2s", 2},
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(loop.now(), kStart + 3);
}

TEST(HeadlessRunLoopTest, RepeatingTimerRunsEveryIntervalUntilCancelled) {
    HeadlessRunLoop loop;
    std::vector<double> firings;
    std::shared_ptr<platform::Timer> timer;
    // The third argument makes the timer repeat at its interval after each firing.
    timer = loop.schedule(
        2,
        [&] {
            firings.push_back(loop.now() - kStart);
            if (firings.size() == 3)
                timer->cancel();  // cancelling from inside its own run
        },
        true);
    // advance(5) fires at 2 and 4; the next firing, at 6, lies beyond the range.
    loop.advance(5);
    EXPECT_EQ(firings, (std::vector<double>{2, 4}));
    EXPECT_TRUE(timer->isValid());
    loop.advance(10);
    // The firing at 6 cancels its own timer, so nothing fires at 8 through 14 and nothing stays
    // pending.
    EXPECT_EQ(firings, (std::vector<double>{2, 4, 6}));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(HeadlessRunLoopTest, ClockSetFarAheadSkipsMissedRepeats) {
    HeadlessRunLoop loop;
    int firings = 0;
    loop.schedule(
        1, [&] { ++firings; }, true);
    // Jumping an hour ahead fires the repeating timer once, not 3600 times, and its next due date
    // is one interval after the new time.
    loop.setDate(kStart + 3600);
    loop.runUntilIdle();
    EXPECT_EQ(firings, 1);
    EXPECT_EQ(loop.nextDueDate(), kStart + 3601);
}

TEST(HeadlessRunLoopTest, CancelledTimerNeverRunsAndReleasesWhatItHolds) {
    HeadlessRunLoop loop;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    bool ran = false;
    // After the reset, this lambda holds the last shared reference to the int.
    auto timer = loop.schedule(1, [&ran, held] { ran = *held == 7; });
    held.reset();
    EXPECT_TRUE(timer->isValid());
    timer->cancel();
    EXPECT_FALSE(timer->isValid());
    // Cancelling releases the task at once, not at its due time, so the captured int is freed.
    EXPECT_TRUE(watch.expired());
    loop.advance(2);
    EXPECT_FALSE(ran);
}

TEST(HeadlessRunLoopTest, ScopedTimerCancelsWhenItGoes) {
    HeadlessRunLoop loop;
    int firings = 0;
    {
        ScopedTimer scoped(loop.schedule(
            1, [&] { ++firings; }, true));
        // The timer fires at 1 and is still valid; leaving the block cancels it, so advance(5)
        // adds no firings.
        loop.advance(1);
        EXPECT_TRUE(scoped.isValid());
    }
    loop.advance(5);
    EXPECT_EQ(firings, 1);

    ScopedTimer reassigned(loop.schedule(1, [&] { firings += 10; }));
    // Assigning a new ScopedTimer cancels the one it held: the +10 timer never runs and the +100
    // timer fires at 2, giving 1 + 100 = 101.
    reassigned = ScopedTimer(loop.schedule(2, [&] { firings += 100; }));
    loop.advance(3);
    EXPECT_EQ(firings, 101);
}

TEST(HeadlessRunLoopTest, PostsFromOtherThreadsAllArriveInTheirOrder) {
    HeadlessRunLoop loop;
    EXPECT_TRUE(loop.isMainThread());
    std::vector<int> fromA, fromB;
    std::atomic<bool> postedFromMain{true};
    auto poster = [&](std::vector<int>& into) {
        // Each thread posts 200 tasks; the loop keeps each thread's own order, while the two
        // threads' tasks may interleave.
        return std::thread([&] {
            if (loop.isMainThread())
                postedFromMain = false;
            for (int i = 0; i < 200; ++i)
                loop.post([&into, i] { into.push_back(i); });
        });
    };
    std::thread a = poster(fromA), b = poster(fromB);
    a.join();
    b.join();
    // runUntilIdle returns how many tasks it ran: 200 from each thread.
    EXPECT_EQ(loop.runUntilIdle(), 400u);
    ASSERT_EQ(fromA.size(), 200u);
    ASSERT_EQ(fromB.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(fromA[i], i);
        EXPECT_EQ(fromB[i], i);
    }
    EXPECT_TRUE(postedFromMain);  // the other threads were not the main thread
}

TEST(HeadlessRunLoopTest, RunUntilIdleWaitsForBackgroundWorkToPostItsResult) {
    HeadlessRunLoop loop;
    std::string result;
    // A nonzero background-work count keeps runUntilIdle waiting in real time even with nothing
    // queued, until endBackgroundWork is called.
    loop.beginBackgroundWork();
    std::thread worker([&] {
        // Real work takes real time; the loop must wait for it, not guess.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([&] { result = "done"; });
        // The result is posted before the work ends, so the loop finds it queued once the count
        // drops.
        loop.endBackgroundWork();
    });
    loop.runUntilIdle();
    EXPECT_EQ(result, "done");
    EXPECT_EQ(loop.backgroundWorkCount(), 0);
    // Waiting for background work does not move the virtual clock.
    EXPECT_EQ(loop.now(), kStart);
    worker.join();
}

TEST(HeadlessRunLoopTest, AdvanceWaitsForWorkStartedByATimerBeforeTheNextTimer) {
    HeadlessRunLoop loop;
    std::vector<std::string> order;
    std::thread worker;
    loop.schedule(1, [&] {
        // BackgroundWork counts as begun while it lives; moving it into the worker's lambda keeps
        // it counted until that lambda is destroyed, after the post.
        platform::BackgroundWork work(loop);
        worker = std::thread([&loop, &order, work = std::move(work)] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            double started = loop.now();
            loop.post([&order, &loop, started] {
                order.push_back("result at " + std::to_string(int(loop.now() - kStart)) + " from " +
                                std::to_string(int(started - kStart)));
            });
        });
    });
    loop.schedule(2, [&] { order.push_back("timer at 2"); });
    // advance holds the clock at 1 until the work ends, so the worker reads now() as 1 and its
    // result runs at 1, before the timer at 2.
    loop.advance(3);
    EXPECT_EQ(order, (std::vector<std::string>{"result at 1 from 1", "timer at 2"}));
    worker.join();
}

TEST(HeadlessRunLoopTest, RunUntilStopsWhenDoneOrAtTheLimit) {
    HeadlessRunLoop loop;
    int ticks = 0;
    loop.schedule(
        10, [&] { ++ticks; }, true);
    // runUntil moves the clock from timer to timer until the condition holds: ticks at 10, 20 and
    // 30 leave now at kStart + 30.
    EXPECT_TRUE(loop.runUntil([&] { return ticks == 3; }));
    EXPECT_EQ(loop.now(), kStart + 30);
    // With a limit of 25 the clock goes from 30 to 55, ticks at 40 and 50 bring the total to 5,
    // and since the condition never holds, runUntil returns false.
    EXPECT_FALSE(loop.runUntil([&] { return ticks == 100; }, 25));
    EXPECT_EQ(ticks, 5);
}

TEST(HeadlessRunLoopTest, DiscardPendingDropsWorkWithoutRunningIt) {
    HeadlessRunLoop loop;
    bool ran = false;
    loop.post([&] { ran = true; });
    auto timer = loop.schedule(1, [&] { ran = true; });
    // The queued post and the timer are both dropped, and the timer is no longer valid.
    loop.discardPending();
    loop.advance(2);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(timer->isValid());
}

// A task that throws is a programming error: its text is logged at ERROR
// (even past a sink that keeps entries to itself) and the process stops,
// whether the task was posted or timed.
TEST(HeadlessRunLoopDeathTest, ATaskThatThrowsIsLoggedAtErrorAndStopsTheProcess) {
    // The threadsafe style re-runs the test binary for each death statement, so the sink set
    // inside the first statement affects only that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto throwing = [] { throw std::runtime_error("stale row 7"); };
    // The sink prints each entry with its level name, so the first pattern can require the ERROR
    // level.
    auto levelsToStderr = [] {
        platform::setLogSink([](const platform::LogEntry& entry) {
            std::fprintf(stderr, "[%s] %s\n", platform::logLevelName(entry.level).data(),
                         std::string(entry.text).c_str());
        });
    };
    EXPECT_DEATH(
        {
            levelsToStderr();
            HeadlessRunLoop loop;
            loop.post(throwing);
            loop.runUntilIdle();
        },
        "\\[ERROR\\] run loop: a task threw: stale row 7");
    // No sink is set here; the text still reaches stderr, this time from a timed task.
    EXPECT_DEATH(
        {
            HeadlessRunLoop loop;
            loop.schedule(1, throwing);
            loop.advance(1);
        },
        "run loop: a task threw: stale row 7");
}

TEST_F(HeadlessTest, PlatformLoopIsTheInstalledMainLoop) {
    // The fixture's loop is the one platform::mainLoop() returns, and it starts at kStart.
    EXPECT_EQ(&platform::mainLoop(), &loop());
    EXPECT_EQ(platform::mainLoop().now(), kStart);
    bool ran = false;
    // after(1) schedules on the virtual clock, so the fixture's advance(1) runs it.
    platform::mainLoop().after(1, [&] { ran = true; });
    advance(1);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace velmo
