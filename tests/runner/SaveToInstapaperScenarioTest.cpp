// Saving a story to the sample backend's Instapaper through the headless
// runner, as a person would: the story's save menu, the log-in screen (the
// application's own class), the panels and alerts, and no password in
// anything the runner or the backend reports.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(SaveToInstapaperScenarioTest, LogInFromTheSaveMenuThenTheStoryIsSaved) {
    SampleBackend backend;
    ASSERT_TRUE(backend.running()) << "velmo-backend did not start";
    TempDir data;
    const std::vector<std::string> lines{
        R"({"do":"launch"})",
        R"({"do":"advance","seconds":5})",
        R"({"do":"back"})",  // the first-use help
        R"({"do":"back"})",  // the radial menu, opened once by itself
        R"({"do":"tap-row","row":1})",
        R"({"do":"button","name":"save"})",
        R"({"do":"state","id":"menu"})",
        R"({"do":"alert","button":"Instapaper"})",
        R"({"do":"field","name":"username","value":"reader@example.com","return":true})",
        R"({"do":"field","name":"password","value":"p&ss=w+rd?"})",
        R"({"do":"state","id":"typed"})",
        R"({"do":"button","name":"login"})",
        R"({"do":"advance","seconds":1})",
        R"({"do":"state","id":"checked"})",
        R"({"do":"alert","button":"OK"})",
        R"({"do":"state","id":"saving"})",
        R"({"do":"advance","seconds":1})",
        R"({"do":"state","id":"saved"})",
        R"({"do":"advance","seconds":2})",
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

    auto menu = state("menu").get("alert");
    EXPECT_EQ(stringsOf(menu["buttons"]),
              (std::vector<std::string>{"Add to Saved Items", "Email to Me", "Instapaper", "Pocket",
                                        "Cancel"}))
        << run.transcript();

    auto typed = state("typed");
    EXPECT_EQ(typed.get("front"), Value("VelmoInstapaperSettingsViewController"));
    const Value& fields = typed.get("form")["fields"];
    EXPECT_EQ(fields[0]["value"], Value("reader@example.com"));
    EXPECT_EQ(fields[1]["filled"], Value(true));
    EXPECT_TRUE(fields[1]["value"].isNull());
    EXPECT_EQ(typed.get("form")["focused"], Value("password"));

    auto checked = state("checked");
    EXPECT_EQ(checked.get("alert")["message"], Value("Instapaper login successful."));
    EXPECT_EQ(stringsOf(checked.get("form")["notes"]),
              std::vector<std::string>{"Logged in as reader@example.com"});

    EXPECT_EQ(state("saving").get("panel")["text"], Value("Saving to Instapaper..."));
    EXPECT_EQ(state("saved").get("panel")["text"], Value("Saved"));
    EXPECT_EQ(state("saved").get("panel")["spinner"], Value(false));
    EXPECT_TRUE(state("after").get("panel").isNull());
    EXPECT_EQ(state("after").get("front"), Value("VelmoMarrowcapViewer"));

    // The password reached the backend (it took the account) but no report.
    auto log = backend.stopAndReadLog();
    bool added = false;
    for (const auto& line : log) {
        // The log lists the items in name order.
        added = added || (line.starts_with("GET /instapaper/api/add?") &&
                          line.find("&password=***&") != std::string::npos &&
                          line.find("&username=reader@example.com -> 201") != std::string::npos);
        EXPECT_EQ(line.find("w+rd"), std::string::npos) << line;
    }
    EXPECT_TRUE(added) << ::testing::PrintToString(log);
    for (const auto& line : run.lines) {
        EXPECT_EQ(line.find("w+rd"), std::string::npos) << line;
        EXPECT_EQ(line.find("w%2Brd"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace velmo::testing
