// The radial menu through the runner, with the script a person runs
// (docs/scripts/radial-menu.jsonl) against the sample backend: the timing
// of a choice, the select-all order, a slide that chooses only where it
// lifts, the dark show positions, the stored category and the sounds.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

class RadialMenuScenarioTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        run_ = new RunnerRun();
        ran_ = runDocsScript("radial-menu.jsonl", *run_);
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ran_); }

    static const RunnerRun& run() { return *run_; }

    // The event with that id ("state" or "done").
    static int indexOfId(const char* event, const std::string& id) {
        return run_->indexOf(event,
                             [&](const Dictionary& e) { return e.get("id").stringOr("") == id; });
    }
    static Dictionary state(const std::string& id) {
        int at = indexOfId("state", id);
        EXPECT_GE(at, 0) << id;
        return at < 0 ? Dictionary{} : *run_->events[static_cast<std::size_t>(at)].dictionary();
    }
    // Index of the metric's script in the metrics page; -1 when never recorded.
    static int metricIndex(const std::string& path) {
        return run_->indexOf("script", [&](const Dictionary& e) {
            return e.get("script").stringOr("") == "recordContentView(\"" + path + "\");";
        });
    }
    static std::vector<int> ints(const Value& array) {
        std::vector<int> out;
        if (array.isArray()) {
            for (const auto& each : *array.array())
                out.push_back(static_cast<int>(each.intValue()));
        }
        return out;
    }
    static std::size_t soundCount(const Dictionary& state) {
        const Value& sounds = state.get("sounds");
        return sounds.isArray() ? sounds.array()->size() : 0;
    }

    static RunnerRun* run_;
    static bool ran_;
};

RunnerRun* RadialMenuScenarioTest::run_ = nullptr;
bool RadialMenuScenarioTest::ran_ = false;

TEST_F(RadialMenuScenarioTest, OpensOnTheTopicsWithEveryFeedRevealedAndTheMultiTap) {
    auto opened = state("opened");
    EXPECT_EQ(opened.get("front"), Value("RadialMenuViewController")) << run().transcript();
    EXPECT_EQ(opened.get("radial")["category"], Value("topics"));
    EXPECT_EQ(ints(opened.get("radial")["visible"]).size(), 12u);
    EXPECT_EQ(stringsOf(opened.get("sounds")), std::vector<std::string>{"multitap"});
    EXPECT_GE(metricIndex("/Menu/topics"), 0);
}

TEST_F(RadialMenuScenarioTest, LiftingOnPoliticsRecordsAt02FiltersAndClosesAt11) {
    int metric = metricIndex("/Menu/topics/politics");
    ASSERT_GE(metric, 0) << run().transcript();
    // Not yet 0.19 s after the lift, there by 0.21 s.
    EXPECT_GT(metric, indexOfId("done", "before-metric"));
    EXPECT_LT(metric, indexOfId("done", "after-metric"));

    auto chosen = state("politics-chosen");
    EXPECT_EQ(stringsOf(chosen.get("main")["tagFilter"]),
              (std::vector<std::string>{"topics", "politics", "articles"}));
    EXPECT_FALSE(chosen.get("radial")["interactive"].boolValue());

    // 1.09 s: the outline turns where the feeds were; 1.11 s: gone.
    auto closing = state("politics-closing");
    EXPECT_EQ(closing.get("front"), Value("RadialMenuViewController"));
    EXPECT_TRUE(closing.get("radial")["outline"]["turning"].boolValue());
    EXPECT_TRUE(ints(closing.get("radial")["visible"]).empty());
    EXPECT_EQ(state("politics-closed").get("front"), Value("VelmoViewController"))
        << run().transcript();
    // Closed exactly once, though both the answer and the animation ended.
    int pops = 0;
    int from = indexOfId("done", "after-metric");
    int to = indexOfId("state", "all-highlighted");
    for (int i = from; i >= 0 && i < to; ++i) {
        const Dictionary* event = run().events[static_cast<std::size_t>(i)].dictionary();
        if (event && event->get("event") == Value("popped") &&
            event->get("screen") == Value("RadialMenuViewController"))
            ++pops;
    }
    EXPECT_EQ(pops, 1) << run().transcript();
}

TEST_F(RadialMenuScenarioTest, SelectAllHighlightsTheElevenPositionsInOrder) {
    auto all = state("all-highlighted");
    EXPECT_EQ(ints(all.get("radial")["sequence"]),
              (std::vector<int>{8, 6, 4, 2, 0, 1, 3, 5, 7, 9, 11}))
        << run().transcript();
    EXPECT_GE(metricIndex("/Menu/topics/all"), 0);
    auto closed = state("all-closed");
    EXPECT_EQ(closed.get("front"), Value("VelmoViewController"));
    EXPECT_EQ(stringsOf(closed.get("main")["tagFilter"]),
              (std::vector<std::string>{"topics", "articles"}));
}

TEST_F(RadialMenuScenarioTest, ASlideAcrossFeedsActivatesOnlyTheLast) {
    auto slid = state("slid");
    EXPECT_EQ(stringsOf(slid.get("main")["tagFilter"]),
              (std::vector<std::string>{"topics", "worldnews", "articles"}));
    EXPECT_GE(metricIndex("/Menu/topics/worldnews"), 0);
    // U.S. News is chosen only at the end of the script.
    EXPECT_GT(metricIndex("/Menu/topics/usnews"), indexOfId("state", "slid"))
        << run().transcript();
    // A tap for each feed the finger arrived on.
    auto before = state("all-closed");
    EXPECT_EQ(soundCount(slid), soundCount(before) + 3);  // multitap, tap, tap
}

TEST_F(RadialMenuScenarioTest, DarkShowPositionsDoNothingAndTheCategoryIsKept) {
    auto tapped = state("disabled-tapped");
    EXPECT_EQ(tapped.get("front"), Value("RadialMenuViewController")) << run().transcript();
    EXPECT_EQ(tapped.get("radial")["category"], Value("shows"));
    EXPECT_EQ(ints(tapped.get("radial")["disabled"]), (std::vector<int>{6, 8, 9, 10, 11}));
    EXPECT_TRUE(tapped.get("radial")["interactive"].boolValue());
    // Nothing chosen: the main list still shows world news.
    EXPECT_EQ(tapped.get("main")["section"], Value("worldnews"));
    EXPECT_GE(run().indexOf("preference",
                            [](const Dictionary& e) {
                                return e.get("key") == Value("lastTopicIndex") &&
                                       e.get("value") == Value(1);
                            }),
              0);

    EXPECT_EQ(state("reopened").get("radial")["category"], Value("shows")) << run().transcript();
    auto chosen = state("show-chosen");
    EXPECT_EQ(stringsOf(chosen.get("main")["tagFilter"]),
              (std::vector<std::string>{"shows", "morningdesk", "videos"}));
    EXPECT_EQ(chosen.get("main")["list"], Value("VelmoZoomList"));
}

TEST_F(RadialMenuScenarioTest, WithSoundsOffTheMenuIsSilent) {
    EXPECT_GE(run().indexOf("preference",
                            [](const Dictionary& e) {
                                return e.get("key") == Value("SOUNDS") &&
                                       e.get("value") == Value("NO");
                            }),
              0)
        << run().transcript();
    auto before = state("before-silence");
    auto silent = state("silent");
    // A category change, a reveal and two feeds, and not a sound.
    EXPECT_EQ(stringsOf(silent.get("main")["tagFilter"]),
              (std::vector<std::string>{"topics", "usnews", "articles"}));
    EXPECT_EQ(soundCount(silent), soundCount(before)) << run().transcript();
    EXPECT_GT(soundCount(before), 0u);
}

}  // namespace
}  // namespace velmo::testing
