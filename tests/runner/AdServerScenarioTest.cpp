// Ads from the sample backend's ad server, through the runner started with
// --ad-server: the launch ad is requested, rendered and tracked, and an ad
// server without an ad lets the start go on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SampleBackendTest.h"

namespace velmo::testing {
namespace {

class AdServerScenarioTest : public SampleBackendTest {
  protected:
    // Starts the runner with its own data directory, the bundle, the sample backend and
    // --ad-server, then plays the commands. It requires a normal finish with exit status 0 and
    // prints the transcript if either fails.
    RunnerRun run(const std::vector<std::string>& commands) {
        auto result = runRunner({"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR,
                                 "--backend", backend.url(), "--ad-server"},
                                commands);
        EXPECT_TRUE(result.finished) << result.transcript();
        EXPECT_EQ(result.exitStatus, 0) << result.transcript();
        return result;
    }
    // Switches what the backend's ad server answers with from then on, through its control
    // endpoint.
    void mode(const std::string& name) {
        auto answer = client().Post("/_control/adserver?mode=" + name);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
    }
    // Returns the ad server's record of what it was asked; an empty JSON value when that request
    // fails.
    nlohmann::json asked() {
        auto answer = client().Get("/adserver/requests.json");
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? nlohmann::json::parse(answer->body) : nlohmann::json{};
    }
    // Finds the state snapshot carrying the given id among the run's "state" entries, or an empty
    // Dictionary when none matches.
    Dictionary state(const RunnerRun& result, const std::string& id) {
        for (const auto& each : result.named("state")) {
            if (each.get("id").stringOr("") == id)
                return each;
        }
        return {};
    }

    // Every run in a test shares this directory, so first-use progress and stored identity carry
    // from one start to the next.
    TempDir data;
};

TEST_F(AdServerScenarioTest, TheLaunchAdComesFromTheAdServerAndANoAdAnswerLetsTheStartGoOn) {
    // The first two starts show the first-use screens, which rule out a launch ad.
    const std::vector<std::string> plainStart = {R"({"do":"launch"})",
                                                 R"({"do":"advance","seconds":5})"};
    run(plainStart);
    run(plainStart);

    mode("image");
    auto shown = run({R"({"do":"launch"})", R"({"do":"advance","seconds":3})",
                      R"({"do":"state","id":"showing"})", R"({"do":"ad-views"})",
                      R"({"do":"ad-close"})", R"({"do":"state","id":"closed"})"});
    EXPECT_TRUE(state(shown, "showing")["launchAd"]["showing"].boolValue()) << shown.transcript();
    EXPECT_NE(shown.transcript().find(R"("shows":"image")"), std::string::npos)
        << shown.transcript();
    EXPECT_EQ(stringsOf(state(shown, "closed")["stack"]),
              std::vector<std::string>{"VelmoViewController"});

    // The ad server saw at least one request, with one image fetch and one tracking call.
    auto exchange = asked();
    ASSERT_FALSE(exchange["requests"].empty()) << exchange.dump();
    const auto& first = exchange["requests"][0];
    EXPECT_EQ(first["site"], "8780");
    EXPECT_EQ(first["version"], "3.0.2");
    // The device identifier is expected to be exactly 32 characters.
    EXPECT_EQ(first["udid"].get<std::string>().size(), 32u);
    EXPECT_EQ(exchange["imageFetches"], 1);
    EXPECT_EQ(exchange["tracked"], 1);

    mode("404");
    auto none = run({R"({"do":"launch"})", R"({"do":"advance","seconds":3})",
                     R"({"do":"state","id":"after"})"});
    // With no ad to show, launchAd is null and only the main controller is on the stack.
    EXPECT_TRUE(state(none, "after")["launchAd"].isNull()) << none.transcript();
    EXPECT_EQ(stringsOf(state(none, "after")["stack"]),
              std::vector<std::string>{"VelmoViewController"});
    // The second start reuses the identifier from the first, since it is kept in the shared data
    // directory.
    EXPECT_EQ(asked()["requests"][1]["udid"], first["udid"]);
}

}  // namespace
}  // namespace velmo::testing
