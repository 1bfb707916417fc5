// What the loading screens give a backend to draw: frame, progress bar or
// spinner after a sequence of progress updates, and the application's
// cancel button.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Classes/LoadingViewController.h"
#include "Classes/VelmoLoadingViewController.h"

namespace velmo::testing {
namespace {

// One row of the table: a fresh screen, the fractions fed to updateProgress in order, and the
// frame name, frame index, bar value and spinner flag that loadingState must report afterwards.
struct Case {
    const char* name;
    std::shared_ptr<LoadingViewController> screen;
    std::vector<float> updates;
    std::string frameName;
    int frameIndex;
    // Empty when no bar is shown; otherwise the bar's value after any clamping.
    std::optional<float> progress;
    bool spinner;
};

TEST(LoadingScreenContent, DescribesWhatTheScreenShowsAfterItsUpdates) {
    // Factories rather than shared objects, so each row gets its own screen and no row inherits
    // the updates of an earlier one.
    auto plain = [] { return std::make_shared<LoadingViewController>(); };
    auto bar = [] { return std::make_shared<ProgressIndicatorLoadingViewController>(); };
    auto velmo = [] { return std::make_shared<VelmoLoadingViewController>(); };
    // In these rows the plain screen spins whatever it is told; the bar stays hidden until an
    // update, reads 0 after a first -1, clamps 2 to 1 and keeps 0.3 on a later -1; the frame
    // screen spins until a known fraction, then maps 0 to frame 1, 0.5 to frame 7 and 1 to frame
    // 13, and keeps frame 7 on a later -1.
    const Case cases[] = {
        {"plain, before any update", plain(), {}, "", 0, std::nullopt, true},
        {"plain ignores progress", plain(), {0.5f}, "", 0, std::nullopt, true},
        {"bar hidden before the first update", bar(), {}, "", 0, std::nullopt, false},
        {"bar at 0 for an unknown length", bar(), {-1.0f}, "", 0, 0.0f, false},
        {"bar follows the fraction", bar(), {0.2f, 0.4f}, "", 0, 0.4f, false},
        {"bar stops at 1", bar(), {2.0f}, "", 0, 1.0f, false},
        {"bar keeps its value for an unknown length", bar(), {0.3f, -1.0f}, "", 0, 0.3f, false},
        {"frames: spinner before the first", velmo(), {}, "", 0, std::nullopt, true},
        {"frames: none for an unknown length", velmo(), {-1.0f}, "", 0, std::nullopt, true},
        {"frames: the first at 0", velmo(), {0.0f}, "menu_load1.png", 1, std::nullopt, false},
        {"frames: half way", velmo(), {0.2f, 0.5f}, "menu_load7.png", 7, std::nullopt, false},
        {"frames: the last at 1", velmo(), {1.0f}, "menu_load13.png", 13, std::nullopt, false},
        {"frames: kept for an unknown length",
         velmo(),
         {0.5f, -1.0f},
         "menu_load7.png",
         7,
         std::nullopt,
         false},
    };
    for (const Case& c : cases) {
        // Every row runs inside one test, so the trace names the row in any failure message.
        SCOPED_TRACE(c.name);
        for (float fraction : c.updates)
            c.screen->updateProgress(fraction);
        ui::LoadingContent* content = c.screen->loadingContent();
        // The screen is its own content; ASSERT stops the whole test, so no later row is checked
        // after a wrong object comes back.
        ASSERT_EQ(content, c.screen.get());
        ui::LoadingState state = content->loadingState();
        EXPECT_EQ(state.frameName, c.frameName);
        EXPECT_EQ(state.frameIndex, c.frameIndex);
        EXPECT_EQ(state.progress, c.progress);
        EXPECT_EQ(state.spinner, c.spinner);
    }
}

TEST(LoadingScreenContent, OnlyTheApplicationsScreenOffersCancel) {
    auto screen = std::make_shared<VelmoLoadingViewController>();
    auto buttons = screen->buttons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].name, "cancel");
    EXPECT_TRUE(buttons[0].enabled);
    // Neither a differently capitalised name nor an unknown one is accepted by pressButton.
    EXPECT_FALSE(screen->pressButton("Cancel"));
    EXPECT_FALSE(screen->pressButton("ok"));

    std::shared_ptr<ui::ViewController> plain = std::make_shared<LoadingViewController>();
    // The plain loading screen has no buttons at all, and a bare ui::ViewController offers no
    // loading content.
    EXPECT_EQ(dynamic_cast<ui::ButtonContent*>(plain.get()), nullptr);
    EXPECT_EQ(std::make_shared<ui::ViewController>()->loadingContent(), nullptr);
}

}  // namespace
}  // namespace velmo::testing
