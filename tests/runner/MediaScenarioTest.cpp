// A video and a photo slideshow through the runner, with the script a
// person runs (docs/scripts/video-and-slideshow.jsonl) against the sample
// backend: one video at a time, the video back paused where it stopped
// after the foreground, the broken video's alert, a slideshow of one with
// both directions off, and the failure text for a picture that is not
// there.

#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

std::vector<Dictionary> donesOf(const std::vector<Dictionary>& dones, const std::string& name) {
    std::vector<Dictionary> found;
    std::copy_if(dones.begin(), dones.end(), std::back_inserter(found),
                 [&](const Dictionary& d) { return d.get("do").stringOr("") == name; });
    return found;
}

TEST(MediaScenarioTest, OneVideoAtATimeResumedPausedAndASlideshowOfOne) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("video-and-slideshow.jsonl", run));
    auto dones = run.named("done");

    auto plays = donesOf(dones, "play-video");
    ASSERT_EQ(plays.size(), 3u) << run.transcript();
    EXPECT_EQ(plays[0].get("started"), Value(true));
    EXPECT_EQ(plays[1].get("started"), Value(false));
    EXPECT_EQ(plays[2].get("started"), Value(true));

    auto movies = donesOf(dones, "movie");
    ASSERT_EQ(movies.size(), 4u) << run.transcript();
    // After the foreground: the same video, paused at 4.5 s.
    EXPECT_EQ(movies[2].get("url"), Value("http://127.0.0.1:8780/media/video/sample.avi"));
    EXPECT_EQ(movies[2].get("state"), Value("paused"));
    EXPECT_EQ(movies[2].get("time").doubleValue(), 4.5);

    auto alerts = run.named("alert");
    bool cannotPlay = std::any_of(alerts.begin(), alerts.end(), [](const Dictionary& a) {
        return a.get("title").stringOr("") == "Cannot Play Video";
    });
    EXPECT_TRUE(cannotPlay) << run.transcript();

    auto slideshows = donesOf(dones, "slideshow");
    ASSERT_EQ(slideshows.size(), 5u) << run.transcript();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slideshows[i].get("page"), Value(0));
        EXPECT_EQ(slideshows[i].get("pages"), Value(1));
    }
    const Value& shown = slideshows[0].get("shown");
    ASSERT_TRUE(shown.isArray());
    ASSERT_EQ(shown.array()->size(), 1u);
    EXPECT_EQ(shown[0]["picture"], Value(true)) << run.transcript();
    EXPECT_EQ(slideshows[2].get("fullScreen"), Value(true));
    EXPECT_EQ(slideshows[3].get("fullScreen"), Value(false));
    EXPECT_EQ(slideshows[4].get("shown")[0]["error"],
              Value("The image has failed to load.\nPlease try again later."))
        << run.transcript();
}

}  // namespace
}  // namespace velmo::testing
