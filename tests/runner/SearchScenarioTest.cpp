// Searching through the headless runner against the sample backend, with the
// script a person runs (docs/scripts/search.jsonl): results with their count
// and ad row, the ten-minute answer cache, the no-results state, a hit
// opening the search viewer.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

TEST(SearchScenarioTest, SearchesShowResultsAreCachedAndOpenInTheSearchViewer) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("search.jsonl", run));
    auto withId = [&](const char* event, const char* id) {
        for (const auto& each : run.named(event)) {
            if (each.get("id").stringOr("") == id)
                return each;
        }
        return Dictionary{};
    };

    // Search requests, in order: the first, the one ten minutes later, the
    // one without hits and none for the cached repeats.
    std::vector<std::string> searched;
    for (const auto& request : run.named("request")) {
        const std::string url = request.get("url").stringOr("");
        if (url.find("/search/2011-02-01/search?") != std::string::npos)
            searched.push_back(url);
    }
    ASSERT_EQ(searched.size(), 3u) << run.transcript();
    EXPECT_EQ(searched[0],
              "http://127.0.0.1:8780/search/2011-02-01/search?q=concert&size=30&return-fields="
              "data%2Chtml_fragment%2Ckeywords%2Coverflow_url%2Cpub_date%2Cresources%2Ctags%"
              "2Ctext_relevance%2Ctitle");
    EXPECT_EQ(searched[1], searched[0]);
    EXPECT_NE(searched[2].find("q=zzqqxx"), std::string::npos);
    EXPECT_TRUE(withId("done", "first")["started"].boolValue());

    const auto results = withId("state", "results");
    EXPECT_EQ(results.get("front").stringOr(""), "OrvaneNewsSearchViewController")
        << run.transcript();
    EXPECT_EQ(results["search"]["resultsCount"].stringOr(""), "Found: 2 \nSorted by Relevance");
    EXPECT_TRUE(results["search"]["resultsLabel"].isNull());
    const Array* rows = results.get("rows").array();
    ASSERT_TRUE(rows) << run.transcript();
    ASSERT_EQ(rows->size(), 3u) << run.transcript();
    EXPECT_EQ((*rows)[0]["title"].stringOr("").rfind("Every concert", 0), 0u);
    EXPECT_TRUE((*rows)[2]["ad"].boolValue());

    const auto nothing = withId("state", "no-results");
    EXPECT_EQ(nothing["search"]["resultsLabel"].stringOr(""), "No results found for");
    EXPECT_EQ(nothing["search"]["searchedTerms"].stringOr(""), "zzqqxx");
    EXPECT_TRUE(nothing["search"]["resultsCount"].isNull());
    EXPECT_TRUE(nothing.get("rows").isNull());

    const auto viewer = withId("state", "viewer");
    EXPECT_EQ(viewer.get("front").stringOr(""), "OrvaneNewsSearchMarrowcapViewer");
    EXPECT_NE(viewer["page"]["url"].stringOr("").find("&search_item=YES&search_terms=concert&"),
              std::string::npos)
        << run.transcript();
}

}  // namespace
}  // namespace velmo::testing
