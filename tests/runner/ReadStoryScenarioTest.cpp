// Reading a story through the headless runner against the sample backend,
// with the script a person runs (docs/scripts/read-a-story.jsonl): the first
// story of the main list opens in the story screen, the page's requests get
// their answers, its report enables next and records the content view,
// next tells the page without a reload, back returns to the list.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"
#include "platform/Json.h"
#include "qxkernel/Utility/QXUtility.h"

namespace velmo::testing {
namespace {

constexpr const char* kFirst = "3ed7d9caa0b7ca82e11baf98aab2e3e7cdc1c214";
constexpr const char* kSecond = "71bd511f1db5195816af0803f540f6e44d9ee9f1";

// The scripts evaluated in one web view, in order.
std::vector<std::string> scriptsOf(const RunnerRun& run, std::int64_t view) {
    std::vector<std::string> scripts;
    for (const auto& event : run.named("script")) {
        if (event.get("view").intValue() == view)
            scripts.push_back(event.get("script").stringOr(""));
    }
    return scripts;
}

bool has(const std::vector<std::string>& scripts, const std::string& script) {
    return std::find(scripts.begin(), scripts.end(), script) != scripts.end();
}

TEST(ReadStoryScenarioTest, FirstStoryOfTheMainListOpensAnswersMovesOnAndGoesBack) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("read-a-story.jsonl", run));

    // The story screen was pushed and loaded the start page for the story.
    ASSERT_GE(run.indexOf("pushed",
                          [](const Dictionary& e) {
                              return e.get("screen").stringOr("") == "VelmoMarrowcapViewer";
                          }),
              0)
        << run.transcript();
    std::string pageURL;
    for (const auto& load : run.named("load")) {
        if (load.get("view").intValue() == 2)
            pageURL = load.get("url").stringOr("");
    }
    EXPECT_NE(pageURL.find("/marrowcap/index.html?history=NO&digest=" + std::string(kFirst) +
                           "&w=320&h=568&pd=2.0&dw=320&dh=568&list=" + kFirst + "&list=" + kSecond +
                           "&list="),
              std::string::npos)
        << pageURL;
    // The page follows the reader's colour theme (dark unless chosen).
    EXPECT_TRUE(pageURL.ends_with("&theme=dark")) << pageURL;
    EXPECT_EQ(run.named("load").size(), 2u) << "next must not reload the page\n"
                                            << run.transcript();

    // The page's requests and their answers.
    auto page = scriptsOf(run, 2);
    EXPECT_TRUE(has(page, "Api.clientCallback( '1', null );")) << run.transcript();
    std::string story;
    for (const auto& script : page) {
        if (script.starts_with("Api.clientCallback( '2', '"))
            story = script.substr(26, script.size() - 26 - 4);
    }
    auto item = json::parse(QXUtility::stringByDecodingPercentEscapes(story).value_or(""));
    ASSERT_TRUE(item) << run.transcript();
    EXPECT_EQ((*item)["digest"], Value(kFirst));
    EXPECT_EQ((*item)["title"],
              Value("River Bridge Reopens Ahead of Schedule After Two-Year Rebuild"));
    EXPECT_EQ((*item)["saved_item"], Value(false));

    // The report: the content view in the metrics page (under the main
    // list's ad section), the story read, next and the font buttons on offer.
    EXPECT_TRUE(has(scriptsOf(run, 1),
                    "recordContentView(\"/topstories/story/" + std::string(kFirst) + "\");"))
        << run.transcript();
    auto dones = run.named("done");
    auto read = std::find_if(dones.begin(), dones.end(), [](const Dictionary& d) {
        return d.get("do").stringOr("") == "item";
    });
    ASSERT_NE(read, dones.end());
    EXPECT_EQ(read->get("read"), Value(true));
    Dictionary reading;
    for (const auto& state : run.named("state")) {
        if (state.get("front").stringOr("") == "VelmoMarrowcapViewer")
            reading = state;
    }
    Dictionary offered;
    for (const Value& button : *reading.get("buttons").array())
        offered.set(button["name"].stringValue(), button["enabled"]);
    EXPECT_EQ(offered.get("next"), Value(true)) << run.transcript();
    EXPECT_EQ(offered.get("previous"), Value(false));
    EXPECT_EQ(offered.get("larger"), Value(true));
    EXPECT_EQ(offered.get("smaller"), Value(true));

    // Next, then back to the list.
    EXPECT_TRUE(has(page, "Api.fireNativeButton( 'Next' );")) << run.transcript();
    EXPECT_GE(run.indexOf("popped",
                          [](const Dictionary& e) {
                              return e.get("screen").stringOr("") == "VelmoMarrowcapViewer";
                          }),
              0);
    EXPECT_EQ(stringsOf(run.lastState()["stack"]), std::vector<std::string>{"VelmoViewController"});
}

}  // namespace
}  // namespace velmo::testing
