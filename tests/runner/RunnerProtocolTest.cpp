// The runner's protocol: bad input answers an error event and the run goes
// on; the virtual clock moves only when told.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

// The script mixes one line that is not JSON, a comment line and an empty line with each bad
// command, then a state command with id "last"; the checks expect one error per bad line, the
// later commands still run and the runner exits with status 0.
TEST(RunnerProtocolTest, BadCommandsAnswerErrorsAndTheRunGoesOn) {
    TempDir data;
    struct Case {
        const char* id;
        std::string command;
        // Checked as a substring of the error's message, not the whole text.
        const char* message;  // a fragment of the error message
    };
    const Case cases[] = {
        {"no-do", R"({"id":"no-do","seconds":1})", "\"do\""},
        {"unknown", R"({"id":"unknown","do":"fly"})", "unknown command"},
        {"no-seconds", R"({"id":"no-seconds","do":"advance"})", "seconds"},
        {"negative", R"({"id":"negative","do":"advance","seconds":-1})", "seconds"},
        {"text-seconds", R"({"id":"text-seconds","do":"advance","seconds":"5"})", "seconds"},
        {"no-alert", R"({"id":"no-alert","do":"alert","button":"OK"})", "no alert"},
        {"not-launched", R"({"id":"not-launched","do":"background"})", "not been launched"},
        {"no-list", R"({"id":"no-list","do":"tap-row","row":0})", "no list"},
        {"no-page", R"({"id":"no-page","do":"page","url":"zz://X.y"})", "no web view"},
        {"bad-payload", R"({"id":"bad-payload","do":"push","payload":[1]})", "launched"},
    };
    // Of these three, only the first is expected to answer an error; the count below fails if the
    // comment or empty line also did.
    std::vector<std::string> commands{"this is not json", "# a comment line is skipped", ""};
    for (const auto& each : cases)
        commands.push_back(each.command);
    commands.push_back(R"({"do":"state","id":"last"})");

    // No --backend is given; none of these commands is expected to reach one.
    auto run = runRunner({"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR}, commands);
    ASSERT_TRUE(run.finished) << run.transcript();
    EXPECT_EQ(run.exitStatus, 0);

    EXPECT_GE(run.indexOf("error",
                          [](const Dictionary& e) {
                              return e.get("input").stringOr("") == "this is not json";
                          }),
              0)
        << run.transcript();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.id);
        // Cases are found by id because each error event carries the id of its command; the
        // non-JSON line has no id and is found by its input instead.
        int at = run.indexOf(
            "error", [&](const Dictionary& e) { return e.get("id").stringOr("") == each.id; });
        ASSERT_GE(at, 0) << run.transcript();
        EXPECT_NE(run.events[at]["message"].stringOr("").find(each.message), std::string::npos)
            << run.events[at]["message"].stringOr("");
    }
    // Only the bad lines failed: one error each, and the last command ran.
    EXPECT_EQ(run.named("error").size(), std::size(cases) + 1) << run.transcript();
    // The state answer with id "last" shows the commands after the bad ones still ran.
    EXPECT_EQ(run.lastState().get("id").stringOr(""), "last");
    EXPECT_EQ(run.named("exited").size(), 1u);
}

TEST(RunnerProtocolTest, TheClockStartsWhereToldAndMovesOnlyWhenAdvanced) {
    TempDir data;
    auto run = runRunner({"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR, "--offline",
                          "--start-date", "2026-01-02T03:04:05Z"},
                         {R"({"do":"idle","id":"a"})", R"({"do":"advance","seconds":2.5,"id":"b"})",
                          R"({"do":"state"})"});
    ASSERT_TRUE(run.finished) << run.transcript();
    const double start = 1767323045;  // 2026-01-02T03:04:05Z
    ASSERT_EQ(run.named("started").size(), 1u);
    EXPECT_DOUBLE_EQ(run.named("started")[0]["now"].doubleValue(), start);
    // The first two done events answer "a" then "b": idle leaves the clock at the start, advance
    // moves it by exactly 2.5 seconds.
    auto done = run.named("done");
    ASSERT_GE(done.size(), 2u) << run.transcript();
    EXPECT_DOUBLE_EQ(done[0]["now"].doubleValue(), start);
    EXPECT_DOUBLE_EQ(done[1]["now"].doubleValue(), start + 2.5);
    EXPECT_DOUBLE_EQ(run.lastState()["now"].doubleValue(), start + 2.5);
}

// Each list is expected to be rejected: empty, an option without its value, an unknown device, a
// backend that is not http, an unparsable date.
TEST(RunnerProtocolTest, OptionErrorsStopBeforeAnythingRuns) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{},
          {"--data-dir"},
          {"--data-dir", "/tmp", "--device", "watch"},
          {"--data-dir", "/tmp", "--backend", "ftp://x"},
          {"--data-dir", "/tmp", "--start-date", "yesterday"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        // No commands are sent; exit status 2 with no parsed events means the runner stopped
        // before reporting anything.
        auto run = runRunner(arguments, {});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_TRUE(run.events.empty());
    }
}

}  // namespace
}  // namespace velmo::testing
