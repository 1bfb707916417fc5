// The metrics page end to end: the sample backend serves the page and keeps
// what its functions report; the reader loads it into its hidden web view at
// launch and probes it every two seconds, and again after a return to the
// foreground.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>

#include "RunnerHarness.h"
#include "SampleBackendTest.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

class MetricsPageTest : public SampleBackendTest {
  protected:
    // What the backend recorded, as "kind value" lines.
    std::vector<std::string> recorded() {
        auto answer = client().Get("/metrics/recorded.json");
        EXPECT_TRUE(answer && answer->status == 200);
        std::vector<std::string> lines;
        if (!answer)
            return lines;
        auto parsed = json::parse(answer->body);
        if (!parsed || !(*parsed)["recorded"].array())
            return lines;
        for (const Value& entry : *(*parsed)["recorded"].array())
            lines.push_back(entry["kind"].stringValue() + " " + entry["value"].stringValue());
        return lines;
    }
};

TEST_F(MetricsPageTest, PageOffersTheFunctionsTheReaderCalls) {
    auto page = client().Get("/metrics/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    for (const char* function : {"function metricsFunctionsLoaded()", "function recordPhoneModel(",
                                 "function recordContentView("}) {
        EXPECT_NE(page->body.find(function), std::string::npos) << function;
    }
}

TEST_F(MetricsPageTest, BeaconsAreKeptListedAndCleared) {
    EXPECT_EQ(
        client().Get("/metrics/record?kind=phone&value=Apple%2FiPhone%2F640x1136%2F7.0")->status,
        204);
    EXPECT_EQ(client().Get("/metrics/record?kind=view&value=%2FMenu%2FTop%20Stories")->status, 204);
    EXPECT_EQ(client().Get("/metrics/record?kind=other&value=x")->status, 400);
    EXPECT_EQ(client().Get("/metrics/record?kind=view")->status, 400);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"phone Apple/iPhone/640x1136/7.0",
                                                    "view /Menu/Top Stories"}));

    // The list page shows values as text, never as markup.
    client().Get("/metrics/record?kind=view&value=%3Cscript%3Ex%3C%2Fscript%3E");
    auto list = client().Get("/metrics/recorded");
    ASSERT_TRUE(list);
    EXPECT_NE(list->body.find("/Menu/Top Stories"), std::string::npos);
    EXPECT_NE(list->body.find("&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(list->body.find("<script>"), std::string::npos);

    EXPECT_EQ(client().Post("/_control/metrics?clear=1")->status, 200);
    EXPECT_TRUE(recorded().empty());
}

TEST_F(MetricsPageTest, ReaderLoadsThePageAndProbesItUntilItAnswers) {
    TempDir data;
    auto run = runRunner(
        {"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR, "--backend", backend.url()},
        {R"({"do":"launch"})", R"({"do":"advance","seconds":6.5})", R"({"do":"foreground"})",
         R"({"do":"advance","seconds":2})", R"({"do":"quit"})"});
    ASSERT_TRUE(run.finished) << run.transcript();
    EXPECT_EQ(run.exitStatus, 0) << run.transcript();

    auto loads = run.named("load");
    std::vector<std::string> metricsLoads;
    for (const auto& load : loads) {
        if (load.get("url").stringOr("") == "http://127.0.0.1:8780/metrics/index.html")
            metricsLoads.push_back(load.get("url").stringOr(""));
    }
    // Once at launch and once more for the new object on the return.
    EXPECT_EQ(metricsLoads.size(), 2u) << run.transcript();

    auto scripts = run.named("script");
    auto probes = std::count_if(scripts.begin(), scripts.end(), [](const Dictionary& script) {
        return script.get("script").stringOr("") == "metricsFunctionsLoaded();";
    });
    // The headless page never answers: probes at 2, 4 and 6 s, then at 2 s
    // after the return.
    EXPECT_EQ(probes, 4) << run.transcript();
}

}  // namespace
}  // namespace velmo::testing
