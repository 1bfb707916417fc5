// The application context: one object per type made on first use (once, when
// threads race), destroyed newest first, the platform's context current while
// it is installed and gone before it, and a fresh default for every test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/AppContext.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

using platform::AppContext;
using velmo::testing::HeadlessTest;

using Log = std::vector<std::string>;

// Writes its name to the log when destroyed.
struct Named {
    Named(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~Named() { log_.push_back(name_); }
    Log& log_;
    std::string name_;
};
struct First : Named {
    using Named::Named;
};
struct Second : Named {
    using Named::Named;
};
struct Late : Named {
    using Named::Named;
};
// Reaches for another object of the context as it goes.
struct Third : Named {
    Third(Log& log, AppContext& context) : Named(log, "third"), context_(context) {}
    ~Third() {
        context_.get<Late>([this] { return std::make_shared<Late>(log_, "late"); });
    }
    AppContext& context_;
};

struct Counter {
    int value = 0;
};

TEST(AppContextTest, OneObjectPerTypeMadeOnFirstUse) {
    AppContext context;
    EXPECT_FALSE(context.has<Counter>());
    context.get<Counter>().value = 3;
    EXPECT_TRUE(context.has<Counter>());
    EXPECT_EQ(context.get<Counter>().value, 3);
    EXPECT_EQ(&context.get<Counter>(), context.shared<Counter>().get());

    // Another context has objects of its own.
    AppContext other;
    EXPECT_EQ(other.get<Counter>().value, 0);

    // A maker that fails makes nothing; the next use tries again.
    struct Failing {};
    EXPECT_THROW(
        context.get<Failing>([]() -> std::shared_ptr<Failing> { throw std::runtime_error("no"); }),
        std::runtime_error);
    EXPECT_FALSE(context.has<Failing>());
    context.get<Failing>();
    EXPECT_TRUE(context.has<Failing>());
}

TEST(AppContextTest, ClearDestroysNewestFirstWithWhatDestructorsMake) {
    Log log;
    AppContext context;
    // Second is made with First, so First is older.
    context.get<Second>([&] {
        context.get<First>([&] { return std::make_shared<First>(log, "first"); });
        return std::make_shared<Second>(log, "second");
    });
    context.get<Third>([&] { return std::make_shared<Third>(log, context); });

    context.clear();
    EXPECT_EQ(log, (Log{"third", "late", "second", "first"}));
    EXPECT_FALSE(context.has<Late>());

    // Still usable: the next use makes a new object.
    log.clear();
    context.get<First>([&] { return std::make_shared<First>(log, "again"); });
    EXPECT_TRUE(context.has<First>());
}

TEST(AppContextTest, ThreadsRacingForAnObjectGetTheSameOne) {
    AppContext context;
    std::atomic<int> made{0};
    std::vector<Counter*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            seen[i] = &context.get<Counter>([&] {
                ++made;
                // Long enough for the others to arrive while it is made.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return std::make_shared<Counter>();
            });
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(made, 1);
    for (Counter* counter : seen)
        EXPECT_EQ(counter, seen[0]);
}

// Whether the platform was still installed, with its context current, when
// the object went.
struct PlatformWitness {
    explicit PlatformWitness(bool& platformThere) : platformThere_(platformThere) {}
    ~PlatformWitness() {
        platformThere_ = platform::Platform::isInstalled() &&
                         &AppContext::current() == &platform::Platform::current().context();
    }
    bool& platformThere_;
};

using PlatformContextTest = HeadlessTest;

TEST_F(PlatformContextTest, ThePlatformsContextIsCurrentAndGoesBeforeThePlatform) {
    EXPECT_EQ(&AppContext::current(), &platform().context());

    bool platformThere = false;
    AppContext::current().get<PlatformWitness>(
        [&] { return std::make_shared<PlatformWitness>(platformThere); });
    restartPlatform();
    EXPECT_TRUE(platformThere);
    // The new platform's context starts empty.
    EXPECT_FALSE(AppContext::current().has<PlatformWitness>());
}

TEST(DefaultContextTest, CurrentWithoutAPlatformAndRenewed) {
    ASSERT_FALSE(platform::Platform::isInstalled());
    AppContext::current().get<Counter>().value = 5;
    AppContext::renewDefault();
    EXPECT_FALSE(AppContext::current().has<Counter>());
}

// The test support renews the default around every test: what the first of
// these two leaves, the second (run after it, in this order) never sees.
TEST(DefaultContextTest, ATestLeavesAnObjectBehind) {
    AppContext::current().get<Counter>().value = 7;
    EXPECT_TRUE(AppContext::current().has<Counter>());
}

TEST(DefaultContextTest, TheNextTestStartsWithoutIt) {
    EXPECT_FALSE(AppContext::current().has<Counter>());
}

}  // namespace
}  // namespace velmo
