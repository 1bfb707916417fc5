// Sharing a story to the sample backend's Twitter through the headless
// runner: the story's share menu, the alert without an account, the access
// prompt, the composer and the tweet that reaches the service signed.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(ShareToTwitterScenarioTest, NoAccountAlertsThenAGrantedAccountTweetsTheStory) {
    SampleBackend backend;
    ASSERT_TRUE(backend.running()) << "velmo-backend did not start";
    TempDir data;
    const std::vector<std::string> lines{
        R"({"do":"launch"})",
        R"({"do":"advance","seconds":5})",
        // The first start's help overlay, then the radial menu it covers.
        R"({"do":"back"})",
        R"({"do":"back"})",
        R"({"do":"tap-row","row":1})",
        R"({"do":"button","name":"share"})",
        R"({"do":"state","id":"menu"})",
        R"({"do":"alert","button":"Post to Twitter"})",
        R"({"do":"state","id":"no-account"})",
        R"({"do":"alert","button":"OK"})",
        R"({"do":"twitter-account","username":"velmoreader"})",
        R"({"do":"button","name":"share"})",
        R"({"do":"alert","button":"Post to Twitter"})",
        R"({"do":"state","id":"prompt"})",
        R"({"do":"alert","button":"OK"})",
        R"({"do":"state","id":"composer"})",
        R"({"do":"field","name":"tweet","value":"Worth reading"})",
        R"({"do":"button","name":"send"})",
        R"({"do":"advance","seconds":1})",
        R"({"do":"state","id":"after"})",
        R"({"do":"quit"})",
    };
    auto run = runRunner(
        {"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR, "--backend", backend.url()},
        lines);
    ASSERT_TRUE(run.finished) << run.transcript();
    EXPECT_TRUE(run.named("error").empty()) << run.transcript();
    auto state = [&](const std::string& id) {
        for (const auto& each : run.named("state"))
            if (each.get("id").stringOr("") == id)
                return each;
        return Dictionary{};
    };

    const auto menu = stringsOf(state("menu").get("alert")["buttons"]);
    ASSERT_FALSE(menu.empty()) << run.transcript();
    EXPECT_EQ(menu.back(), "Cancel");
    EXPECT_NE(std::find(menu.begin(), menu.end(), "Post to Twitter"), menu.end());
    EXPECT_EQ(state("no-account").get("alert")["title"], Value("Access to Twitter Failed"));
    EXPECT_EQ(state("prompt").get("alert")["title"], Value("Twitter Accounts"));
    auto composer = state("composer");
    EXPECT_EQ(composer.get("front"), Value("TWTweetComposeViewController")) << run.transcript();
    EXPECT_EQ(state("after").get("front"), Value("VelmoMarrowcapViewer"));

    Value twitter = backend.describe("twitter");
    ASSERT_TRUE(twitter["tweets"].array()) << run.transcript();
    ASSERT_EQ(twitter["tweets"].array()->size(), 1u);
    EXPECT_TRUE(twitter["tweets"][0].stringValue().starts_with("Worth reading "))
        << twitter["tweets"][0].stringValue();
    // The secrets signed the request but never show in a report.
    for (const auto& line : run.lines)
        EXPECT_EQ(line.find("token-secret"), std::string::npos) << line;
}

}  // namespace
}  // namespace velmo::testing
