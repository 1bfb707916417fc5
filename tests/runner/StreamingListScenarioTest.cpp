// The main list through the headless runner against the sample backend:
// ad rows at the shipped placement, a pull that brings the backend's newer
// stories in at the top and the end of the list that brings older ones.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

// The shipped "ListAdPlacement" of the top stories on a phone taller than
// 480 points: three rows, then an ad after every twelve.
constexpr int kAdStart = 3;
constexpr int kAdSpacingTall = 12;

// Which rows of a woven list of `stories` rows are ads.
std::vector<bool> expectedAdRows(int stories) {
    std::vector<bool> rows(static_cast<std::size_t>(stories), false);
    int last = stories - 1;
    if (last <= 0)
        return rows;
    for (int p = kAdStart; p <= last; p += kAdSpacingTall + 1, ++last)
        rows.insert(rows.begin() + p, true);
    return rows;
}

std::vector<bool> adRowsOf(const Dictionary& state) {
    std::vector<bool> ads;
    if (const Array* rows = state.get("rows").array()) {
        for (const auto& row : *rows)
            ads.push_back(row["ad"].boolValue());
    }
    return ads;
}

int storiesOf(const std::vector<bool>& ads) {
    return static_cast<int>(std::count(ads.begin(), ads.end(), false));
}

std::vector<std::string> titlesOf(const Dictionary& state) {
    std::vector<std::string> titles;
    if (const Array* rows = state.get("rows").array()) {
        for (const auto& row : *rows)
            titles.push_back(row["title"].stringOr(""));
    }
    return titles;
}

TEST(StreamingListScenarioTest, TheMainListWeavesAdsAndGrowsAtBothEnds) {
    // Two newer stories per feed are waiting on the backend.
    SampleBackend backend({"--stream-fresh", "2", "--stream-interval", "0"});
    ASSERT_TRUE(backend.running());
    TempDir data;
    auto run = runRunner(
        {"--data-dir", data.path(), "--bundle", VELMO_BUNDLE_DIR, "--backend", backend.url()},
        {
            R"({"do":"launch"})",
            R"({"do":"advance","seconds":5})",
            R"({"do":"back"})",  // the first-use help over the main screen
            R"({"do":"back"})",  // the radial menu, opened once by itself
            R"({"do":"state","id":"before"})",
            R"({"do":"pull-to-refresh","id":"pull"})",
            R"({"do":"state","id":"pulled"})",
            R"({"do":"scroll-to-end","id":"more"})",
            R"({"do":"state","id":"more"})",
        });
    ASSERT_TRUE(run.finished) << run.transcript();
    ASSERT_EQ(run.exitStatus, 0) << run.transcript();
    auto withId = [&](const char* event, const char* id) {
        for (const auto& each : run.named(event)) {
            if (each.get("id").stringOr("") == id)
                return each;
        }
        return Dictionary{};
    };

    const auto before = withId("state", "before");
    ASSERT_EQ(before.get("front").stringOr(""), "VelmoViewController") << run.transcript();
    const auto adsBefore = adRowsOf(before);
    ASSERT_GE(storiesOf(adsBefore), kAdStart + 1) << run.transcript();
    EXPECT_EQ(adsBefore, expectedAdRows(storiesOf(adsBefore)));
    const auto controls = before["listControls"];
    for (const char* control : {"pullToRefresh", "infiniteScrolling"}) {
        EXPECT_TRUE(controls[control]["installed"].boolValue()) << control;
        EXPECT_TRUE(controls[control]["visible"].boolValue()) << control;
        EXPECT_FALSE(controls[control]["animating"].boolValue()) << control;
    }

    // The pull brings the two newer stories in at the top, in one insertion.
    const auto pull = withId("done", "pull");
    const auto pulled = withId("state", "pulled");
    const auto adsPulled = adRowsOf(pulled);
    EXPECT_EQ(storiesOf(adsPulled), storiesOf(adsBefore) + 2);
    EXPECT_EQ(adsPulled, expectedAdRows(storiesOf(adsPulled)));
    EXPECT_EQ(pull.get("rows").intValue(), static_cast<std::int64_t>(adsPulled.size()));
    EXPECT_EQ(pull.get("insertions").intValue(), 1);
    EXPECT_FALSE(pull["pullToRefresh"]["animating"].boolValue());
    int updates = 0;
    for (const auto& title : titlesOf(pulled))
        updates += title.rfind("Update ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(updates, 2) << run.transcript();
    EXPECT_EQ(titlesOf(pulled).back(), titlesOf(before).back());

    // The end of the list brings older stories in after the last one.
    const auto more = withId("done", "more");
    const auto after = withId("state", "more");
    const auto titlesBefore = titlesOf(pulled);
    const auto titlesAfter = titlesOf(after);
    ASSERT_GT(titlesAfter.size(), titlesBefore.size()) << run.transcript();
    EXPECT_TRUE(std::equal(titlesBefore.begin(), titlesBefore.end(), titlesAfter.begin()));
    EXPECT_EQ(std::count(titlesBefore.begin(), titlesBefore.end(), titlesAfter.back()), 0);
    EXPECT_EQ(adRowsOf(after), expectedAdRows(storiesOf(adRowsOf(after))));
    EXPECT_EQ(more.get("rows").intValue(), static_cast<std::int64_t>(titlesAfter.size()));
    EXPECT_TRUE(more["infiniteScrolling"]["visible"].boolValue());
    EXPECT_FALSE(more["infiniteScrolling"]["animating"].boolValue());
}

}  // namespace
}  // namespace velmo::testing
