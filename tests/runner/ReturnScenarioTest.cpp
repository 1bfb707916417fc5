// Returning to the application later in one run of the headless runner,
// against the sample backend: the network switched off and on, the clock set
// a week on, the review prompt and its store link resolved through the
// backend's store service, and the audience-measurement start.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

constexpr double kWeek = 7 * 24 * 3600;

class ReturnScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(backend.running()) << "velmo-backend did not start"; }

    RunnerRun run(const std::vector<std::string>& commands, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--data-dir",     data.path(), "--bundle",
                                           VELMO_BUNDLE_DIR, "--backend", backend.url()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto result = runRunner(arguments, commands);
        EXPECT_TRUE(result.finished) << result.transcript();
        EXPECT_EQ(result.exitStatus, 0) << result.transcript();
        return result;
    }
    static int count(const RunnerRun& run, const std::string& event, const std::string& field,
                     const std::string& fragment) {
        int n = 0;
        for (const auto& e : run.named(event))
            n += e.get(field).stringOr("").find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    TempDir data;
    SampleBackend backend;
};

TEST_F(ReturnScenarioTest, AWeekLaterTheReviewPromptOpensTheStorePage) {
    auto result = run({
        R"({"do":"launch"})",
        R"({"do":"advance","seconds":5})",
        R"({"do":"back"})",  // the first-use help
        R"({"do":"back"})",  // the radial menu, opened once by itself
        R"({"do":"background"})",
        R"({"do":"clock","forward":)" + std::to_string(kWeek + 3600) + "}",
        R"({"do":"foreground"})",
        R"({"do":"advance","seconds":10})",
        R"({"do":"alert","button":"Rate It!"})",
        R"({"do":"advance","seconds":1})",
        R"({"do":"state"})",
        R"({"do":"quit"})",
    });
    // The return found stale data: a second download, then the prompt.
    EXPECT_EQ(count(result, "request", "url", "/config/Velmo.db"), 2) << result.transcript();
    int prompt = result.indexOf("alert", [](const Dictionary& e) {
        return e.get("title").stringOr("") == "Enjoying Velmo?";
    });
    ASSERT_GE(prompt, 0) << result.transcript();
    EXPECT_EQ(stringsOf(result.events[prompt]["buttons"]),
              (std::vector<std::string>{"No Thanks", "Rate It!"}));

    // The review link stopped at the store page with its partner id, on the
    // store's domain, without fetching it.
    auto opened = result.named("url-opened");
    ASSERT_EQ(opened.size(), 1u) << result.transcript();
    EXPECT_EQ(opened[0].get("url").stringOr(""),
              "http://localhost:" + std::to_string(backend.port()) +
                  "/store/apps/velmo?partnerId=30&action=write-review");
    EXPECT_EQ(result.lastState()["network"]["activity"], Value(false));
    auto log = backend.stopAndReadLog();
    auto hits = [&](const std::string& fragment) {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(hits("GET /store/review/velmo"), 1);
    EXPECT_EQ(hits("GET /store/link/velmo"), 1);
    EXPECT_EQ(hits("GET /store/apps/velmo"), 0);
}

TEST_F(ReturnScenarioTest, ADayLaterOfflineShowsOneNoticeAndNoDownload) {
    auto result = run({
        R"({"do":"launch"})",
        R"({"do":"advance","seconds":5})",
        R"({"do":"back"})",  // the first-use help
        R"({"do":"back"})",  // the radial menu, opened once by itself
        R"({"do":"background"})",
        R"({"do":"network","online":false})",
        R"({"do":"clock","forward":86400})",
        R"({"do":"foreground"})",
        R"({"do":"advance","seconds":2})",
        R"({"do":"state"})",
        R"({"do":"network","online":true})",
        R"({"do":"state"})",
        R"({"do":"quit"})",
    });
    EXPECT_EQ(count(result, "alert", "title", "Network Unavailable"), 1) << result.transcript();
    // Offline, the return tries no download.
    EXPECT_EQ(count(result, "request", "url", "/config/Velmo.db"), 1) << result.transcript();
    auto states = result.named("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["network"]["online"], Value(false));
    EXPECT_EQ(states[1]["network"]["online"], Value(true));
    EXPECT_EQ(stringsOf(states[0]["stack"]).front(), "VelmoViewController");
}

TEST_F(ReturnScenarioTest, TheAudienceStartGoesOnlyWhereItIsSent) {
    run({R"({"do":"launch"})", R"({"do":"advance","seconds":2})", R"({"do":"quit"})"});
    run({R"({"do":"launch"})", R"({"do":"advance","seconds":2})", R"({"do":"quit"})"},
        {"--audience", "http://127.0.0.1:8780/audience/start"});
    auto log = backend.stopAndReadLog();
    long starts = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("POST /audience/start") != std::string::npos;
    });
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace velmo::testing
