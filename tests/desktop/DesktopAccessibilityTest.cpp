// What assistive technologies get from the desktop reader: every widget on
// show that a person reaches or that says something has a name, on the
// main list, the sections menu, a story and the settings; the sections
// menu's positions are reached and chosen from the keyboard by their names.

#include <gtest/gtest.h>

#include "desktop/DesktopSession.h"
#include "platform/Json.h"

namespace velmo::testing {
namespace {

class DesktopAccessibilityTest : public ::testing::Test {
  protected:
    void SetUp() override { VELMO_SKIP_WITHOUT_DISPLAY(); }

    // The unnamed widgets on show, as one text for the failure message.
    std::string unnamed(DesktopSession& reader) {
        auto answer = reader.command({{"do", "unnamed-widgets"}});
        if (!isDone(answer))
            return "(no answer)\n" + reader.transcript();
        const Array* widgets = answer.get("widgets").array();
        std::string text;
        for (const auto& widget : widgets ? *widgets : Array{})
            text += widget.stringOr("") + "\n";
        return text;
    }
};

TEST_F(DesktopAccessibilityTest, EveryWidgetOnShowHasANameAndTheMenuIsReachedByName) {
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return state.get("rows").size() > 2; }, 30))
        << reader.transcript();
    EXPECT_EQ(unnamed(reader), "") << "on the main list";

    // The sections menu, its positions named by their titles.
    reader.command({{"do", "key"}, {"keys", "<Control>m"}});
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) {
            const Value& visible = state.get("radial")["visible"];
            return visible.isArray() && visible.array()->size() == 12;
        },
        10))
        << reader.transcript();
    EXPECT_EQ(unnamed(reader), "") << "on the sections menu";
    bool reached = false;
    for (int i = 0; i < 30 && !reached; ++i)
        reached =
            reader.command({{"do", "key"}, {"keys", "Tab"}}).get("focusName") == Value("Politics");
    ASSERT_TRUE(reached) << "Tab never reached \"Politics\"\n" << reader.transcript();
    reader.command({{"do", "key"}, {"keys", "Return"}});
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) {
            return state.get("front") == Value("VelmoViewController") &&
                   state.get("main")["section"] == Value("politics");
        },
        10))
        << reader.transcript();

    // A story.
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return state.get("rows").size() > 0; }, 30));
    ASSERT_TRUE(isDone(reader.command({{"do", "tap-row"}, {"row", 0}}))) << reader.transcript();
    ASSERT_TRUE(reader.waitForFront("VelmoMarrowcapViewer", 30)) << reader.transcript();
    EXPECT_EQ(unnamed(reader), "") << "on a story";

    // The settings, a list with picture buttons.
    reader.command({{"do", "key"}, {"keys", "Escape"}});
    ASSERT_TRUE(reader.waitForState(mainScreenUp, 10)) << reader.transcript();
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "menu"}})));
    ASSERT_TRUE(isDone(reader.command({{"do", "button"}, {"name", "settings"}})));
    ASSERT_TRUE(reader.waitForFront("VelmoSettingsViewController")) << reader.transcript();
    EXPECT_EQ(unnamed(reader), "") << "on the settings";
}

}  // namespace
}  // namespace velmo::testing
