// The desktop reader's video player and weather row, under a virtual
// display against the sample backend: the sample video really plays
// (GStreamer through GTK) and closes at its end, a broken one says so, and
// a reader with a position sees the weather of that place in the list.

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/DesktopSession.h"

namespace velmo::testing {
namespace {

std::optional<Dictionary> weatherRow(const Dictionary& state) {
    if (const Array* rows = state.get("rows").array()) {
        for (const auto& row : *rows)
            if (row["kind"] == Value("weather"))
                return *row.dictionary();
    }
    return std::nullopt;
}

TEST(DesktopMediaTest, PlaysTheSampleVideoAndShowsTheWeatherRow) {
    VELMO_SKIP_WITHOUT_DISPLAY();
    DesktopSession reader("phone", {"--location", "47.5,-122.25"});
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();

    auto weather = reader.waitForState(
        [](const Dictionary& state) {
            auto row = weatherRow(state);
            return row && row->get("title") == Value("Seattle, WA");
        },
        60);
    ASSERT_TRUE(weather) << "no weather row for the reader's position\n" << reader.transcript();

    // The sample video lasts three seconds: the player's clock moves, then
    // the player closes by itself at the end.
    auto started = reader.command(
        {{"do", "play-video"}, {"url", reader.backendAddress() + "/media/video/sample.avi"}});
    ASSERT_TRUE(isDone(started)) << reader.transcript();
    EXPECT_EQ(started.get("started"), Value(true));
    double furthest = 0;
    for (int attempt = 0; attempt < 40 && furthest < 1.0; ++attempt) {
        auto movie = reader.command({{"do", "movie"}});
        if (!isDone(movie))
            break;
        furthest = std::max(furthest, movie.get("time").doubleValue());
        reader.command({{"do", "advance"}, {"seconds", 0.25}});
    }
    EXPECT_GE(furthest, 1.0) << "the video did not play\n" << reader.transcript();
    auto closed = reader.waitForState(
        [](const Dictionary& state) {
            return state.get("front") != Value("QXVideoViewController");
        },
        30);
    EXPECT_TRUE(closed) << "the player stayed after the video's end\n" << reader.transcript();
    EXPECT_TRUE(closed && closed->get("alert").isNull()) << reader.transcript();

    // A file that is no video: the reader is told.
    auto broken = reader.command(
        {{"do", "play-video"}, {"url", reader.backendAddress() + "/media/video/broken.mp4"}});
    ASSERT_TRUE(isDone(broken)) << reader.transcript();
    auto told = reader.waitForState(
        [](const Dictionary& state) {
            return state.get("alert")["title"] == Value("Cannot Play Video");
        },
        30);
    EXPECT_TRUE(told) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

}  // namespace
}  // namespace velmo::testing
