// The launch ad as a person drives it through the runner: the stand-in ad
// server is told what to answer, the ad shows over the start and the reader
// closes it.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

class LaunchAdScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(backend.running()) << "velmo-backend did not start"; }

    RunnerRun run(const std::vector<std::string>& commands) {
        auto result = runRunner(
            {"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR, "--backend", backend.url()},
            commands);
        EXPECT_TRUE(result.finished) << result.transcript();
        EXPECT_EQ(result.exitStatus, 0) << result.transcript();
        return result;
    }

    TempDir data;
    SampleBackend backend;
};

TEST_F(LaunchAdScenarioTest, AReceivedLaunchAdShowsOverTheStartUntilClosed) {
    // The first two starts show the first-use screens, which rule out a launch ad.
    const std::vector<std::string> plainStart = {R"({"do":"launch"})",
                                                 R"({"do":"advance","seconds":5})"};
    run(plainStart);
    run(plainStart);

    auto third = run({
        R"({"do":"ad","answer":"maybe","id":"bad"})",
        R"({"do":"ad-close","id":"nothing"})",
        R"({"do":"ad","answer":"received","after":1})",
        R"({"do":"launch"})",
        R"({"do":"state","id":"waiting"})",
        R"({"do":"advance","seconds":2})",
        R"({"do":"state","id":"showing"})",
        R"({"do":"ad-close"})",
        R"({"do":"state","id":"closed"})",
    });
    for (std::string id : {"bad", "nothing"}) {
        EXPECT_GE(third.indexOf(
                      "error", [&](const Dictionary& e) { return e.get("id").stringOr("") == id; }),
                  0)
            << third.transcript();
    }
    auto state = [&](const char* id) {
        for (const auto& each : third.named("state")) {
            if (each.get("id").stringOr("") == id)
                return each;
        }
        return Dictionary{};
    };

    // Waiting for the ad: the loading screen stays up.
    EXPECT_EQ(stringsOf(state("waiting")["presented"]),
              std::vector<std::string>{"VelmoLoadingViewController"});
    EXPECT_FALSE(state("waiting")["launchAd"]["showing"].boolValue());

    // The ad is on screen over the main screen; the start is held.
    EXPECT_TRUE(state("showing")["launchAd"]["showing"].boolValue()) << third.transcript();
    EXPECT_TRUE(stringsOf(state("showing")["presented"]).empty());
    EXPECT_TRUE(state("showing")["app"]["notificationsSuspended"].boolValue());

    EXPECT_TRUE(state("closed")["launchAd"].isNull());
    EXPECT_FALSE(state("closed")["app"]["notificationsSuspended"].boolValue());
    EXPECT_EQ(stringsOf(state("closed")["stack"]), std::vector<std::string>{"VelmoViewController"});
}

}  // namespace
}  // namespace velmo::testing
