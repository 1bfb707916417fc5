// A story page using the native commands through the runner, with the
// script a person runs (docs/scripts/page-native-commands.jsonl): each
// request gets its answer once the reader has finished the alert or
// composer it opened.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(NativeCommandsScenarioTest, EveryRequestIsAnsweredAfterTheReadersChoice) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("page-native-commands.jsonl", run));

    std::vector<std::string> answers;
    for (const auto& event : run.named("script")) {
        std::string script = event.get("script").stringOr("");
        if (script.starts_with("Api.client"))
            answers.push_back(script);
    }
    const std::vector<std::string> expected = {
        R"(Api.clientCallback( '1', '{"pressedButtonLabel":"OK","requestId":"1"}' );)",
        R"(Api.clientErrorCallback( '2', '{"code":2,"message":"User cancelled"}' );)",
        "Api.clientCallback( '3', null );",
        "Api.clientCallback( '4', 'Fetched%20by%20the%20page%3A%20it%27s%20here%2E' );",
        R"(Api.clientErrorCallback( '5', '{"code":8,"message":"Error: HTTP Error","http_code":404}' );)",
        "Api.clientCallback( '6', null );",
    };
    EXPECT_EQ(answers, expected) << run.transcript();

    // What the composers held, as the runner reports them.
    auto dones = run.named("done");
    std::vector<Dictionary> composers;
    std::copy_if(dones.begin(), dones.end(), std::back_inserter(composers),
                 [](const Dictionary& d) { return d.get("do").stringOr("") == "composer"; });
    ASSERT_EQ(composers.size(), 2u) << run.transcript();
    EXPECT_EQ(stringsOf(composers[0].get("recipients")),
              (std::vector<std::string>{"5550100", "5550101"}));
    EXPECT_EQ(stringsOf(composers[1].get("to")), std::vector<std::string>{"friend@example.com"});
    EXPECT_EQ(composers[1].get("body"), Value("<p>Read this</p>"));

    auto opened = run.named("url-opened");
    ASSERT_EQ(opened.size(), 1u) << run.transcript();
    EXPECT_EQ(opened[0].get("url"), Value("https://example.com/more"));
}

}  // namespace
}  // namespace velmo::testing
