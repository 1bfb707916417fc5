// The first-use help, the colour-theme chooser and the settings through the
// runner, with the script a person runs (docs/scripts/settings.jsonl)
// against the sample backend; and a second start after a first install
// whose chooser was shown but not answered.

#include <gtest/gtest.h>

#include "RunnerHarness.h"

namespace velmo::testing {
namespace {

Dictionary settingsStateWithId(const RunnerRun& run, const std::string& id) {
    for (const auto& each : run.named("state")) {
        if (each.get("id").stringOr("") == id)
            return each;
    }
    ADD_FAILURE() << "no state " << id << "\n" << run.transcript();
    return {};
}

bool settingsPreferenceWritten(const RunnerRun& run, const std::string& key, const Value& value) {
    return run.indexOf("preference", [&](const Dictionary& e) {
        return e.get("key") == Value(key) && e.get("value") == value;
    }) >= 0;
}

TEST(SettingsScenarioTest, FirstInstallHelpThenChooserThenTheSettingsList) {
    RunnerRun run;
    ASSERT_TRUE(runDocsScript("settings.jsonl", run));

    // Eight help pages, "done" with the eighth.
    auto first = settingsStateWithId(run, "help-1");
    EXPECT_EQ(first.get("help")["image"], Value("ftueoverlay_1_top.png"));
    EXPECT_EQ(first.get("help")["background"], Value("ftueoverlay_listview-568h.png"));
    EXPECT_EQ(stringsOf(first.get("stack")),
              (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                        "HelpOverlayViewController"}));
    auto eighth = settingsStateWithId(run, "help-8");
    EXPECT_EQ(eighth.get("help")["page"], Value(8));
    EXPECT_TRUE(eighth.get("help")["done"].boolValue());

    // The chooser takes the help's place, first-use mode: no way back.
    auto chooser = settingsStateWithId(run, "first-use-chooser");
    EXPECT_EQ(stringsOf(chooser.get("stack")),
              (std::vector<std::string>{"VelmoViewController", "RadialMenuViewController",
                                        "ColorThemeSelectionViewController"}));
    for (const auto& button : *chooser.get("buttons").array())
        EXPECT_NE(button["name"], Value("back"));
    EXPECT_TRUE(settingsPreferenceWritten(run, "SHOW_FTUE_HELP_OVERLAY", Value("NO")));
    EXPECT_TRUE(settingsPreferenceWritten(run, "COLOR_THEME", Value("Light")));
    auto after = settingsStateWithId(run, "after-first-use");
    EXPECT_EQ(after.get("front"), Value("RadialMenuViewController"));
    EXPECT_TRUE(after.get("alert").isNull());

    // The thirteen rows in order, services signed out.
    auto list = settingsStateWithId(run, "settings");
    EXPECT_EQ(list.get("front"), Value("VelmoSettingsViewController"));
    std::vector<std::string> kinds, thumbnails;
    for (const auto& row : *list.get("rows").array()) {
        kinds.push_back(row["kind"].stringOr(""));
        thumbnails.push_back(row["thumbnail"].stringOr(""));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Facebook", "Twitter", "EmailToMe", "WhatsNew",
                                               "ColorTheme", "Instapaper", "Pocket", "BreakingNews",
                                               "LocationForWeather", "Sounds", "AboutPartner",
                                               "AboutQenvo", "SendFeedback"}));
    ASSERT_EQ(thumbnails.size(), 13u);
    EXPECT_EQ(thumbnails[0], "settings_facebook_logged_out_rest.png");
    EXPECT_EQ(thumbnails[8], "settings_weather_rest.png");
    EXPECT_EQ(thumbnails[12], "settings_send_feedback_rest.png");

    // The theme from the settings: the alert, then the list again.
    auto alert = settingsStateWithId(run, "theme-alert");
    EXPECT_EQ(alert.get("alert")["message"], Value("Your color theme has\nbeen changed."));
    EXPECT_TRUE(settingsPreferenceWritten(run, "COLOR_THEME", Value("Dark")));
    EXPECT_EQ(settingsStateWithId(run, "theme-done").get("front"),
              Value("VelmoSettingsViewController"));

    // The feedback mail: 320 x 568 points at scale 2 read 640x1136.
    Dictionary composed;
    for (const auto& done : run.named("done")) {
        if (done.get("do") == Value("composer"))
            composed = done;
    }
    EXPECT_EQ(stringsOf(composed.get("to")), std::vector<std::string>{"feedback@velmo.invalid"});
    EXPECT_EQ(composed.get("subject"), Value("Velmo feedback (version 1.0.0)"));
    EXPECT_NE(composed.get("body").stringOr("").find("Device: iPhone 7.0 640x1136"),
              std::string::npos)
        << run.transcript();
    auto unavailable = settingsStateWithId(run, "mail-unavailable");
    EXPECT_EQ(unavailable.get("alert")["message"],
              Value("Unable to send email. Please visit your iPhone / iPod Touch Settings to "
                    "configure your email."));
    EXPECT_EQ(unavailable.get("front"), Value("VelmoSettingsViewController"));

    // The row flips the switch.
    EXPECT_TRUE(settingsPreferenceWritten(run, "SOUNDS", Value("NO")));
    auto soundsOff = settingsStateWithId(run, "sounds-off");
    EXPECT_EQ((*soundsOff.get("rows").array())[9]["subtitle"], Value("Off"));

    auto closed = settingsStateWithId(run, "closed");
    EXPECT_EQ(closed.get("front"), Value("RadialMenuViewController"));
    EXPECT_TRUE(stringsOf(closed.get("presented")).empty());
}

// A chooser shown at the first start is not shown again, even when the
// reader left it without choosing: the second start is an ordinary one,
// with its launch ad.
TEST(SettingsScenarioTest, TheSecondStartAfterTheFirstUseChooserHasALaunchAd) {
    SampleBackend backend;
    ASSERT_TRUE(backend.running()) << "velmo-backend did not start";
    TempDir data;
    const std::vector<std::string> arguments{"--data-dir",     data.path(), "--bundle",
                                             VELMO_BUNDLE_DIR, "--backend", backend.url()};
    auto first = runRunner(
        arguments, {R"({"do":"launch"})", R"({"do":"advance","seconds":5})",
                    R"({"do":"button","name":"close"})", R"({"do":"state","id":"chooser"})"});
    ASSERT_TRUE(first.finished) << first.transcript();
    EXPECT_EQ(settingsStateWithId(first, "chooser").get("front"),
              Value("ColorThemeSelectionViewController"));

    auto second = runRunner(
        arguments, {R"({"do":"ad","answer":"received","after":1})", R"({"do":"launch"})",
                    R"({"do":"advance","seconds":2})", R"({"do":"state","id":"started"})"});
    ASSERT_TRUE(second.finished) << second.transcript();
    auto started = settingsStateWithId(second, "started");
    EXPECT_TRUE(started.get("launchAd")["showing"].boolValue()) << second.transcript();
    EXPECT_LT(second.indexOf("pushed",
                             [](const Dictionary& e) {
                                 return e.get("screen") ==
                                        Value("ColorThemeSelectionViewController");
                             }),
              0);
}

}  // namespace
}  // namespace velmo::testing
