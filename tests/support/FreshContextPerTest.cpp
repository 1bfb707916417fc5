// Every test starts with a fresh application context: a listener registered
// at start-up renews the process default context before and after each test,
// so nothing one test leaves in a process-wide object reaches the next, also
// when a test binary runs all its tests in one process. (A test with a
// platform gets the platform's own context, which goes with the platform.)
//
// The linker is told to keep this file (velmoFreshContextPerTest), since no
// test refers to it.

#include <gtest/gtest.h>

#include "platform/AppContext.h"

namespace {

class FreshContextPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*test*/) override {
        velmo::platform::AppContext::renewDefault();
    }
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override {
        velmo::platform::AppContext::renewDefault();
    }
};

bool registerListener() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
    return true;
}

}  // namespace

extern "C" {
// Named undefined on the test link (--undefined), so this file is always linked.
extern const bool velmoFreshContextPerTest;
const bool velmoFreshContextPerTest = registerListener();
}
