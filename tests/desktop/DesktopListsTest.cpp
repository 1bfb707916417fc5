// The story lists on the desktop, in both colour themes: rows dressed by
// the theme's formatter, the section's header and colours, the unread
// dots, and the article bar whose centred card opens its story.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "desktop/DesktopSession.h"

namespace velmo::testing {
namespace {

bool desktopListsDone(const Dictionary& event) {
    return event.get("event") == Value("done");
}

class DesktopListsTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { VELMO_SKIP_WITHOUT_DISPLAY(); }
};

TEST_P(DesktopListsTest, ShowsTheThemesRowsHeaderAndArticleBar) {
    const std::string theme = GetParam();
    DesktopSession reader("phone", {}, Dictionary{{"COLOR_THEME", theme}});
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(desktopListsDone(reader.command({{"do", "launch"}}))) << reader.transcript();
    ASSERT_TRUE(reader.waitForState(mainScreenUp, 90)) << reader.transcript();
    reader.backToMainScreen();

    auto look = reader.command({{"do", "list-look"}});
    ASSERT_TRUE(desktopListsDone(look)) << reader.transcript();
    EXPECT_EQ(look["list"]["background"], Value(theme == "Dark" ? "#000000FF" : "#FFFFFFFF"));
    EXPECT_EQ(look["list"]["whiteScrollIndicator"], Value(theme == "Dark"));
    EXPECT_EQ(look["list"]["header"], Value("Top Stories"));
    bool dressed = false;
    for (const auto& row : *look.get("rows").array()) {
        if (row["cell"] == Value("VelmoStandardVideoTableViewCell")) {
            dressed = true;
            EXPECT_EQ(row["dot"], Value("dot_topstories.png"));
            EXPECT_EQ(row["height"].doubleValue(), 90);
        }
    }
    EXPECT_TRUE(dressed) << reader.transcript();
    auto window = reader.command({{"do", "screenshot"},
                                  {"of", "window"},
                                  {"path", reader.directory().file(theme + ".png")}});
    ASSERT_TRUE(desktopListsDone(window)) << reader.transcript();
    EXPECT_GT(window.get("colours").intValue(), 100) << "the list is not drawn";

    // The bar: the second card comes to the centre, a second click opens it.
    auto bar = reader.command({{"do", "article-bar"}, {"card", 1}});
    ASSERT_TRUE(desktopListsDone(bar)) << reader.transcript();
    EXPECT_EQ(bar.get("selected"), Value(1));
    EXPECT_EQ(bar.get("itemWidth").doubleValue(), 214);
    reader.command({{"do", "article-bar"}, {"card", 1}});
    auto opened = reader.waitForFront("VelmoMarrowcapViewer", 30);
    EXPECT_TRUE(opened) << reader.transcript();
    ASSERT_TRUE(desktopListsDone(reader.command({{"do", "quit"}}, std::chrono::seconds(60))));
}

// A first start (nothing stored) takes the theme from GTK's dark-theme
// setting, here from the settings file a desktop without a settings daemon
// reads.
TEST_P(DesktopListsTest, FirstStartFollowsTheDesktopsDarkSetting) {
    const std::string theme = GetParam();
    TempDir config("velmo-gtk-config");
    std::filesystem::create_directories(config.file("gtk-4.0"));
    std::ofstream(config.file("gtk-4.0/settings.ini"))
        << "[Settings]\ngtk-application-prefer-dark-theme=" << (theme == "Dark" ? 1 : 0) << "\n";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // No settings portal to ask: the reader reads GTK's setting.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    DesktopSession reader("phone");
    ASSERT_TRUE(reader.started()) << reader.failure();
    ASSERT_TRUE(reader.launchToMainScreen()) << reader.transcript();
    std::vector<Value> stored;
    for (const auto& event : reader.eventsNamed("preference")) {
        if (event.get("key") == Value("COLOR_THEME"))
            stored.push_back(event.get("value"));
    }
    EXPECT_EQ(stored, std::vector<Value>{Value(theme)}) << reader.transcript();
    auto look = reader.command({{"do", "list-look"}});
    ASSERT_TRUE(desktopListsDone(look)) << reader.transcript();
    EXPECT_EQ(look["list"]["background"], Value(theme == "Dark" ? "#000000FF" : "#FFFFFFFF"));
}

INSTANTIATE_TEST_SUITE_P(Themes, DesktopListsTest, ::testing::Values("Dark", "Light"));

}  // namespace
}  // namespace velmo::testing
