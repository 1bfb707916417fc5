// The main-thread check: which thread counts as main, and what happens to a
// main-only call made on another one.

// The check is on here whatever the build type, so this file tests it in
// every build.
#ifndef VELMO_CHECK_THREADS
#define VELMO_CHECK_THREADS 1
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/MainThread.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using platform::isOnMainThread;
using velmo::testing::HeadlessTest;

void mainOnlyOperation() {
    VELMO_ASSERT_MAIN_THREAD();
}

bool onMainFromAnotherThread() {
    bool onMain = true;
    std::thread([&] { onMain = isOnMainThread(); }).join();
    return onMain;
}

TEST(MainThreadTest, WithoutAPlatformNoThreadIsOffTheLoop) {
    EXPECT_TRUE(isOnMainThread());
    EXPECT_TRUE(onMainFromAnotherThread());
}

// The test thread built the platform, so it is the main thread; work handed
// back from a worker runs there.
TEST_F(HeadlessTest, TheThreadThatInstalledThePlatformIsMain) {
    EXPECT_TRUE(isOnMainThread());
    mainOnlyOperation();
    EXPECT_FALSE(onMainFromAnotherThread());

    std::atomic<bool> workerOnMain{true};
    bool resultOnMain = false;
    std::thread worker([&] {
        workerOnMain = isOnMainThread();
        loop().post([&] {
            mainOnlyOperation();
            resultOnMain = isOnMainThread();
        });
    });
    worker.join();
    runUntilIdle();
    EXPECT_FALSE(workerOnMain);
    EXPECT_TRUE(resultOnMain);
}

using MainThreadDeathTest = HeadlessTest;

TEST_F(MainThreadDeathTest, AMainOnlyCallOnAnotherThreadAbortsNamingTheFunction) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread(mainOnlyOperation).join(),
                 "main thread: .*mainOnlyOperation.* is main-thread only and was called on "
                 "another thread");
}

}  // namespace
}  // namespace velmo
