// A story page using the calendar, the upload service and the wallet
// through the runner, with the script a person runs
// (docs/scripts/page-calendar-upload-pass.jsonl): the editor and the pass
// screen as forms, each request answered once the reader has chosen.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(PageServicesScenarioTest, CalendarUploadAndWalletAnswerThePage) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("page-calendar-upload-pass.jsonl", run, {"--wallet"}));

    std::vector<std::string> answers;
    for (const auto& event : run.named("script")) {
        std::string script = event.get("script").stringOr("");
        if (script.starts_with("Api.client"))
            answers.push_back(script);
    }
    ASSERT_EQ(answers.size(), 7u) << run.transcript();
    EXPECT_EQ(answers[0], "Api.clientCallback( '1', null );");
    EXPECT_EQ(answers[1],
              R"(Api.clientErrorCallback( '2', '{"code":2,"message":"User cancelled."}' );)");
    EXPECT_EQ(
        answers[2],
        R"(Api.clientErrorCallback( '3', '{"code":7,"message":"Missing event parameter."}' );)");
    // The service answers the upload's own address.
    EXPECT_TRUE(answers[3].starts_with(R"(Api.clientCallback( '4', '{"url":"http://127.0.0.1:)") &&
                answers[3].ends_with(R"(/upload/0"}' );)"))
        << answers[3];
    EXPECT_EQ(answers[4], "Api.clientCallback( '5', null );");
    EXPECT_EQ(
        answers[5],
        R"(Api.clientErrorCallback( '6', '{"message":"Invalid pass downloaded","code":1}' );)");
    EXPECT_EQ(answers[6],
              R"(Api.clientErrorCallback( '7', '{"message":"Missing url parameter","code":1}' );)");

    // The editor showed the meeting as a form; it was saved weekly on
    // Mondays, the concert without an end lasting an hour.
    auto states = run.named("state");
    ASSERT_EQ(states.size(), 2u) << run.transcript();
    const Value& editor = states[0].get("form");
    EXPECT_EQ(editor["fields"][0]["value"], Value("Council meeting"));
    EXPECT_EQ(editor["fields"][1]["value"], Value("City Hall"));
    EXPECT_EQ(stringsOf(states[1].get("form")["notes"]),
              (std::vector<std::string>{"Harbor Festival entry", "Kind: pass.news.velmo.event",
                                        "Number: HARBOR-2026"}));
    std::vector<std::string> events;
    for (const auto& done : run.named("done"))
        if (done.get("do").stringOr("") == "event-editor")
            events.push_back(done.get("iCalendar").stringOr(""));
    ASSERT_EQ(events.size(), 2u) << run.transcript();
    EXPECT_NE(events[0].find("RRULE:FREQ=WEEKLY;INTERVAL=1;BYDAY=MO\r\n"), std::string::npos)
        << events[0];
    EXPECT_NE(events[1].find("DTSTART:20261224T200000Z\r\nDTEND:20261224T210000Z\r\n"),
              std::string::npos)
        << events[1];
}

}  // namespace
}  // namespace velmo::testing
