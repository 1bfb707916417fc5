// The reader without a mouse: the keys reach every action. Tab and the
// arrows walk to a story row and Enter opens it, the shortcuts move to the
// next story, change the text size, open the sections menu and go back,
// and F1 lists them.

#include <gtest/gtest.h>

#include "desktop/DesktopSession.h"

namespace velmo::testing {
namespace {

// Whether the front screen offers the named button, enabled.
bool keyboardButtonEnabled(const Dictionary& state, const std::string& name) {
    const Array* buttons = state.get("buttons").array();
    for (const auto& button : buttons ? *buttons : Array{}) {
        if (button["name"] == Value(name) && button["enabled"].boolValue())
            return true;
    }
    return false;
}

class DesktopKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { VELMO_SKIP_WITHOUT_DISPLAY(); }

    Dictionary press(DesktopSession& reader, const std::string& keys) {
        return reader.command({{"do", "key"}, {"keys", keys}});
    }
    // The story page's headline; empty while there is none.
    std::string headline(DesktopSession& reader) {
        return reader
            .eval(
                "document.querySelector('.headline') ? "
                "document.querySelector('.headline').textContent : ''")
            .value_or("");
    }
};

TEST_F(DesktopKeyboardTest, EveryActionIsReachableFromTheKeyboard) {
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();
    auto listed = reader.waitForStories();
    ASSERT_TRUE(listed) << reader.transcript();
    const int story = *firstStoryRow(*listed);

    // The sections menu opens and Escape steps back from it.
    auto menu = press(reader, "<Control>m");
    ASSERT_TRUE(isDone(menu)) << reader.transcript();
    EXPECT_TRUE(menu.get("handled").boolValue());
    EXPECT_EQ(reader.state().get("front"), Value("RadialMenuViewController"));
    EXPECT_TRUE(press(reader, "Escape").get("handled").boolValue());
    ASSERT_TRUE(reader.waitForState(mainScreenUp, 10)) << reader.transcript();

    // Tab reaches the list, the arrows walk down to the story, Enter opens it.
    std::optional<int> focused;
    for (int i = 0; i < 12 && !focused; ++i) {
        auto moved = press(reader, "Tab");
        if (moved["row"]["row"].isInteger())
            focused = static_cast<int>(moved["row"]["row"].intValue());
    }
    ASSERT_TRUE(focused) << "Tab never reached the list\n" << reader.transcript();
    for (int i = 0; i < 20 && focused && *focused != story; ++i) {
        auto moved = press(reader, *focused < story ? "Down" : "Up");
        focused = moved["row"]["row"].isInteger()
                      ? std::optional<int>(static_cast<int>(moved["row"]["row"].intValue()))
                      : std::nullopt;
    }
    ASSERT_EQ(focused, story) << reader.transcript();
    EXPECT_TRUE(press(reader, "Return").get("handled").boolValue());
    std::string first;
    auto opened = reader.waitForState(
        [&](const Dictionary& state) {
            if (state.get("front") != Value("VelmoMarrowcapViewer"))
                return false;
            first = headline(reader);
            return !first.empty();
        },
        60);
    ASSERT_TRUE(opened) << "Enter did not open the story\n" << reader.transcript();

    // The next story replaces it (once the viewer knows there is one).
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return keyboardButtonEnabled(state, "next"); }, 30))
        << reader.transcript();
    EXPECT_TRUE(press(reader, "<Control>Page_Down").get("handled").boolValue())
        << reader.transcript();
    std::string second;
    auto moved = reader.waitForState(
        [&](const Dictionary&) {
            second = headline(reader);
            return !second.empty() && second != first;
        },
        60);
    EXPECT_TRUE(moved) << "still \"" << first << "\"\n" << reader.transcript();
    // The story's change takes a moment, in which the viewer takes no other.
    reader.command({{"do", "advance"}, {"seconds", 1}});
    ASSERT_TRUE(reader.waitForState(
        [](const Dictionary& state) { return keyboardButtonEnabled(state, "previous"); }, 30))
        << reader.transcript();
    EXPECT_TRUE(press(reader, "<Control>Page_Up").get("handled").boolValue());
    EXPECT_TRUE(
        reader.waitForState([&](const Dictionary&) { return headline(reader) == first; }, 60))
        << "the previous story did not come back\n"
        << reader.transcript();

    // The text grows and shrinks by the page's own steps.
    auto size = [&] {
        return reader.eval("getComputedStyle(document.documentElement).fontSize").value_or("");
    };
    const std::string before = size();
    EXPECT_TRUE(press(reader, "<Control>plus").get("handled").boolValue()) << reader.transcript();
    EXPECT_TRUE(reader.waitForState([&](const Dictionary&) { return size() != before; }, 20))
        << "the text stayed at " << before;
    EXPECT_TRUE(press(reader, "<Control>minus").get("handled").boolValue());
    EXPECT_TRUE(reader.waitForState([&](const Dictionary&) { return size() == before; }, 20));

    // Back to the list; F1 lists the shortcuts.
    EXPECT_TRUE(press(reader, "Escape").get("handled").boolValue());
    EXPECT_TRUE(reader.waitForState(mainScreenUp, 20)) << reader.transcript();
    auto help = press(reader, "F1");
    EXPECT_TRUE(help.get("handled").boolValue());
    EXPECT_TRUE(help.get("shortcutsShown").boolValue()) << reader.transcript();
}

}  // namespace
}  // namespace velmo::testing
