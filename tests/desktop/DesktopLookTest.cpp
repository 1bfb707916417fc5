// The desktop reader's look: a reading session across the key screens (the
// main list, a story, its photo slideshow, search, the settings), in both
// colour themes on a phone and a tablet, each screen's window compared with
// its committed picture in tests/desktop/looks within a small tolerance.
// A change of look is taken on purpose by running the test with
// VELMO_UPDATE_LOOKS=1, which writes the pictures of this run as the new
// references; a failing screen's picture is kept in the build directory
// (looks-seen/) for comparing by eye.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "desktop/DesktopSession.h"
#include "desktop/PictureCompare.h"

namespace velmo::testing {
namespace {

// At most this share of a window's pixels may differ from its reference:
// room for text drawn a shade apart, not for a screen that changed.
constexpr double kLookTolerance = 0.02;

struct LookCase {
    std::string device;
    std::string theme;
};

void PrintTo(const LookCase& look, std::ostream* out) {
    *out << look.device << " " << look.theme;
}

std::string lookCaseName(const ::testing::TestParamInfo<LookCase>& info) {
    return info.param.device + info.param.theme;
}

class DesktopLookTest : public ::testing::TestWithParam<LookCase> {
  protected:
    void SetUp() override { VELMO_SKIP_WITHOUT_DISPLAY(); }

    // The window's picture against looks/<screen>-<device>-<theme>.png.
    void expectLook(DesktopSession& reader, const std::string& screen) {
        const std::string name = screen + "-" + GetParam().device + "-" + GetParam().theme + ".png";
        const std::string seen = reader.directory().file(name);
        ASSERT_TRUE(settledShot(reader, seen)) << name << " did not settle\n"
                                               << reader.transcript();
        namespace fs = std::filesystem;
        const fs::path reference = fs::path(VELMO_SOURCE_DIR) / "tests/desktop/looks" / name;
        if (std::getenv("VELMO_UPDATE_LOOKS")) {
            fs::create_directories(reference.parent_path());
            fs::copy_file(seen, reference, fs::copy_options::overwrite_existing);
            return;
        }
        ASSERT_TRUE(fs::exists(reference))
            << name << " has no reference: run with VELMO_UPDATE_LOOKS=1 to take this run's";
        auto difference = comparePictures(seen, reference.string());
        ASSERT_TRUE(difference) << name << ": a picture does not decode";
        bool same = difference->differing <= kLookTolerance;
        if (!same) {
            fs::path kept = fs::current_path() / "looks-seen";
            fs::create_directories(kept);
            fs::copy_file(seen, kept / name, fs::copy_options::overwrite_existing);
        }
        EXPECT_TRUE(same) << name << ": " << difference->differing * 100
                          << "% of the pixels differ from the reference (" << difference->width
                          << "x" << difference->height << " against " << difference->referenceWidth
                          << "x" << difference->referenceHeight
                          << "); this run's picture is in looks-seen/";
    }

    // Waits for the story page's ad (an ad view drawn that is none of the
    // list's, zones 102, 112 and 113): the page's look holds it.
    static bool pageAdDrawn(DesktopSession& reader) {
        for (int attempt = 0; attempt < 60; ++attempt) {
            auto answer = reader.command({{"do", "ad-views"}});
            if (const Array* views = answer.get("adViews").array()) {
                for (const auto& view : *views) {
                    const std::string asked = view["lastRequest"].stringOr("");
                    bool list = asked.find("zone=102") != std::string::npos ||
                                asked.find("zone=112") != std::string::npos ||
                                asked.find("zone=113") != std::string::npos;
                    if (!list && !view["interstitial"].boolValue() &&
                        view["view"]["drawn"].boolValue())
                        return true;
                }
            }
            reader.command({{"do", "advance"}, {"seconds", 0.5}});
        }
        return false;
    }

    // Takes the window's picture until two in a row are the same (pictures
    // still arriving, a spinner turning), at most for a while.
    static bool settledShot(DesktopSession& reader, const std::string& path) {
        const std::string before = path + ".before.png";
        for (int attempt = 0; attempt < 30; ++attempt) {
            auto shot = reader.command({{"do", "screenshot"}, {"of", "window"}, {"path", path}});
            if (!isDone(shot))
                return false;
            if (attempt > 0) {
                auto change = comparePictures(path, before, 0, 1);
                if (change && change->differing == 0)
                    return true;
            }
            std::filesystem::copy_file(path, before,
                                       std::filesystem::copy_options::overwrite_existing);
            reader.command({{"do", "advance"}, {"seconds", 0.4}});
        }
        return false;
    }

    // Waits until every picture of the front page has loaded.
    static bool pagePicturesLoaded(DesktopSession& reader) {
        return reader
            .waitForState(
                [&](const Dictionary&) {
                    return reader.eval(
                               "Array.from(document.images).every(i => i.complete && "
                               "i.naturalWidth > 0) ? 'yes' : 'no'") == "yes";
                },
                20)
            .has_value();
    }
};

TEST_P(DesktopLookTest, KeyScreensLookAsTheirReferences) {
    const LookCase& look = GetParam();
    // A reader who has seen the first-use screens, in the theme chosen.
    DesktopSession reader(look.device, {},
                          Dictionary{{"COLOR_THEME", look.theme},
                                     {"SHOW_FTUE_HELP_OVERLAY", "NO"},
                                     {"SHOW_COLOR_CHOOSER", "NO"},
                                     {"FTUE_V2", "NO"}});
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();
    auto listed = reader.waitForStories();
    ASSERT_TRUE(listed) << reader.transcript();
    expectLook(reader, "main");

    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", *firstStoryRow(*listed)}})));
    auto story = reader.waitForState(
        [&](const Dictionary& state) {
            return state.get("page").dictionary() &&
                   reader.eval("document.body ? document.body.innerText.length > 40 : false") ==
                       "true";
        },
        30);
    ASSERT_TRUE(story) << reader.transcript();
    ASSERT_TRUE(pagePicturesLoaded(reader)) << reader.transcript();
    ASSERT_TRUE(pageAdDrawn(reader)) << reader.transcript();
    reader.command({{"do", "advance"}, {"seconds", 0.5}});
    expectLook(reader, "story");

    // The story's photo in the slideshow.
    ASSERT_TRUE(isDone(
        reader.command({{"do", "page"},
                        {"url", "zz://NativeUICommand.showPhoto?url=" + reader.backendAddress() +
                                    "/media/images/world/sample.jpg"}})))
        << reader.transcript();
    auto slideshow = reader.waitForState(
        [&](const Dictionary&) {
            auto pages = reader.command({{"do", "slideshow"}});
            const Array* shown = pages.get("shown").array();
            return shown && !shown->empty() && (*shown)[0]["picture"].boolValue() &&
                   !(*shown)[0]["loading"].boolValue();
        },
        30);
    ASSERT_TRUE(slideshow) << reader.transcript();
    expectLook(reader, "slideshow");
    reader.backToMainScreen();

    ASSERT_TRUE(isDone(reader.command({{"do", "search-entry"}, {"text", "concert"}})));
    auto found = reader.waitForState(
        [](const Dictionary& state) { return state["search"]["resultsCount"].isString(); }, 60);
    ASSERT_TRUE(found) << reader.transcript();
    reader.command({{"do", "advance"}, {"seconds", 1}});
    expectLook(reader, "search");
    reader.backToMainScreen();

    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "menu"}})))
        << reader.transcript();
    reader.command({{"do", "advance"}, {"seconds", 1.2}});
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "settings"}})));
    auto settings = reader.waitForFront("VelmoSettingsViewController");
    ASSERT_TRUE(settings) << reader.transcript();
    reader.command({{"do", "advance"}, {"seconds", 0.5}});
    expectLook(reader, "settings");
    ASSERT_TRUE(isDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

INSTANTIATE_TEST_SUITE_P(Looks, DesktopLookTest,
                         ::testing::Values(LookCase{"phone", "Light"}, LookCase{"phone", "Dark"},
                                           LookCase{"tablet", "Light"}, LookCase{"tablet", "Dark"}),
                         lookCaseName);

}  // namespace
}  // namespace velmo::testing
