// The settings list on the headless platform: which rows it shows and in
// what order for the configured sections, the signed-in pictures, what a
// tap opens (the about page from its section, never for a section without
// its content item key), the feedback mail and the sounds switch.

#include <gtest/gtest.h>

#include <memory>

#include "Classes/Settings/VelmoSettingsViewController.h"
#include "platform/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/QenvoMailComposeViewController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/EmailMeUserDefaults.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// An about page that keeps the section it was made with.
class SettingsProbeAboutPage : public ui::ViewController {
  public:
    // The section is moved in unchanged, so the about-page test can read back the ContentItemKey
    // of the configured section that the tap used.
    explicit SettingsProbeAboutPage(Dictionary made) : section(std::move(made)) {}
    std::string className() const override { return "SettingsProbeAboutPage"; }
    Dictionary section;
};

// Each test configures QXConfigManager first. It then builds or presents a
// VelmoSettingsViewController and reads section 0 by row kind, so row positions are never
// hard-coded outside the row-order cases.
class SettingsListTest : public HeadlessTest {
  protected:
    // Holds every section the list knows, with only the fields the tests read: the two about keys,
    // a feedback template whose __APP_VERSION__ and __DEVICE_INFO__ placeholders the feedback test
    // expects filled in, and a CellHeight of 50 that the sign-in test reads back through
    // rowHeight.
    static Dictionary fullConfiguration() {
        return Dictionary{
            {"Facebook", Dictionary{}},
            {"Twitter", Dictionary{}},
            {"EmailToMe", Dictionary{}},
            {"Instapaper", Dictionary{}},
            {"Pocket", Dictionary{}},
            {"AboutPartner", Dictionary{{"ContentItemKey", "about_partner"}}},
            {"AboutQenvo", Dictionary{{"ContentItemKey", "about_qenvo"}}},
            {"SendFeedback", Dictionary{{"To", "feedback@velmo.invalid"},
                                        {"Subject", "Feedback __APP_VERSION__"},
                                        {"Body", "<p>__DEVICE_INFO__</p>"}}},
            {"Settings", Dictionary{{"CellHeight", 50}}},
        };
    }

    void configure(const Dictionary& config) {
        // An ASSERT in a void helper returns only from the helper, so a failed configuration marks
        // the test failed but the caller still runs on.
        ASSERT_TRUE(QXConfigManager::configureWithDictionary(config));
    }

    // The settings as the radial menu shows them: the root of a stack of
    // their own, presented over the window's root.
    std::shared_ptr<VelmoSettingsViewController> presentSettings() {
        // The window root is a navigation stack holding one plain screen, made key and visible
        // before the settings are presented over it.
        root_ = std::make_shared<ui::NavigationController>();
        root_->setViewControllers({std::make_shared<ui::ViewController>()}, false);
        platform().window().setRootViewController(root_);
        platform().window().makeKeyAndVisible();
        auto settings = std::make_shared<VelmoSettingsViewController>();
        // The settings screen is the only child of stack_, and stack_ is presented over root_
        // without animation. runUntilIdle lets the presentation finish before any row is read.
        stack_ = std::make_shared<ui::NavigationController>();
        stack_->setViewControllers({settings}, false);
        root_->presentViewController(stack_, false);
        runUntilIdle();
        return settings;
    }

    // Lists the kind of each row in section 0 in display order, so the row-order test can compare
    // the whole list at once.
    static std::vector<std::string> kinds(VelmoSettingsViewController& settings) {
        std::vector<std::string> out;
        for (int row = 0; row < settings.numberOfRows(0); ++row)
            out.push_back(settings.rowInfo(0, row).kind);
        return out;
    }

    // Gives the first row in section 0 with that kind, or -1 when there is none. Several tests
    // pass the result on unchecked, so they rely on the row being there.
    static int rowOf(VelmoSettingsViewController& settings, const std::string& kind) {
        for (int row = 0; row < settings.numberOfRows(0); ++row) {
            if (settings.rowInfo(0, row).kind == kind)
                return row;
        }
        return -1;
    }

    // The screens go before the platform they observe.
    void TearDown() override {
        // root_ is released first because it presents stack_, and both go before the base
        // teardown.
        root_.reset();
        stack_.reset();
        HeadlessTest::TearDown();
    }

    // root_ and stack_ stay null in tests that never call presentSettings, such as the row-order
    // test, which builds its screen directly.
    std::shared_ptr<ui::NavigationController> root_;
    std::shared_ptr<ui::NavigationController> stack_;
};

// Each case gives the configured sections in order and the full row list expected from them.
TEST_F(SettingsListTest, RowsFollowTheConfiguredSectionsWithTheApplicationRowsInPlace) {
    struct Case {
        const char* name;
        std::vector<std::string> configured;
        std::vector<std::string> rows;
    };
    // The five application rows (WhatsNew, ColorTheme, BreakingNews, LocationForWeather, Sounds)
    // appear in every case. They are placed by count of configured rows, not by name. In "every
    // section", WhatsNew and ColorTheme follow the third configured row (EmailToMe) and the other
    // three follow the fifth (Pocket). In "no social services" the same counts put them after
    // Pocket and after AboutQenvo.
    const std::vector<Case> cases{
        {"every section",
         {"Facebook", "Twitter", "EmailToMe", "Instapaper", "Pocket", "AboutPartner", "AboutQenvo",
          "SendFeedback"},
         {"Facebook", "Twitter", "EmailToMe", "WhatsNew", "ColorTheme", "Instapaper", "Pocket",
          "BreakingNews", "LocationForWeather", "Sounds", "AboutPartner", "AboutQenvo",
          "SendFeedback"}},
        {"no social services",
         {"EmailToMe", "Instapaper", "Pocket", "AboutPartner", "AboutQenvo", "SendFeedback"},
         {"EmailToMe", "Instapaper", "Pocket", "WhatsNew", "ColorTheme", "AboutPartner",
          "AboutQenvo", "BreakingNews", "LocationForWeather", "Sounds", "SendFeedback"}},
        // Too few to reach the later places: the rest goes at the end.
        {"two sections",
         {"Twitter", "SendFeedback"},
         {"Twitter", "SendFeedback", "WhatsNew", "ColorTheme", "BreakingNews", "LocationForWeather",
          "Sounds"}},
        {"nothing", {}, {"WhatsNew", "ColorTheme", "BreakingNews", "LocationForWeather", "Sounds"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        Dictionary config;
        // Copies each named section from the full configuration, in the order the case lists them.
        for (const auto& section : each.configured)
            config.set(section, fullConfiguration().get(section));
        configure(config);
        // A fresh screen per case, built without presenting it, and its rows are read right after
        // construction.
        VelmoSettingsViewController settings;
        EXPECT_EQ(kinds(settings), each.rows);
    }
}

// While no address is stored, the mail-to-me row shows the logged-out image. Storing an address
// elsewhere and posting the foreground notification must switch it to the logged-in image and
// redraw the screen.
TEST_F(SettingsListTest, ASignInElsewhereShowsAtTheNextAppearanceOrReturn) {
    configure(fullConfiguration());
    auto settings = presentSettings();
    int row = rowOf(*settings, "EmailToMe");
    ASSERT_GE(row, 0);
    EXPECT_EQ(settings->rowInfo(0, row).thumbnailURL, "settings_emailtome_logged_out_rest.png");
    EXPECT_EQ(settings->rowHeight(), std::optional<double>(50));

    // Storing the address alone is not what the test waits on: the events are cleared first, so
    // only events after the notification count toward redrawn.
    EmailMeUserDefaults::setEmailMeAddress("reader@example.com");
    host().clearEvents();
    notifications().post("UIApplicationWillEnterForegroundNotification");
    runUntilIdle();
    EXPECT_EQ(settings->rowInfo(0, row).thumbnailURL, "settings_emailtome_logged_in_rest.png");
    bool redrawn = false;
    // redrawn becomes true as soon as any event after the clear names the settings screen.
    for (const auto& event : host().events())
        redrawn = redrawn || event.screen == "VelmoSettingsViewController";
    EXPECT_TRUE(redrawn);
    // A row with no sign-in state keeps its rest image through the same refresh.
    EXPECT_EQ(settings->rowInfo(0, rowOf(*settings, "AboutQenvo")).thumbnailURL,
              "settings_about_qenvo_rest.png");
}

TEST_F(SettingsListTest, AnAboutSectionWithoutItsKeyIsLoggedAndTheTapIgnored) {
    // Registers a factory under the probe's name and makes it the web view class, so an about tap
    // builds a SettingsProbeAboutPage holding the tapped section's dictionary.
    SettingsViewController::registerAboutPageClass(
        "SettingsProbeAboutPage", [](const Dictionary& section) {
            return std::make_shared<SettingsProbeAboutPage>(section);
        });
    SettingsViewController::setWebViewControllerClassName("SettingsProbeAboutPage");
    auto config = fullConfiguration();
    // AboutPartner now has a title but no ContentItemKey, while AboutQenvo keeps its key.
    config.set("AboutPartner", Dictionary{{"Title", "About Our Partner"}});
    configure(config);
    auto settings = presentSettings();

    // The capture is made just before the tap, so the misconfigured-about message is checked
    // against output from that tap.
    platform::LogCapture log;
    settings->didSelectRow(0, rowOf(*settings, "AboutPartner"));
    runUntilIdle();
    EXPECT_TRUE(log.contains(SettingsViewController::kMisconfiguredAbout));
    // A size of one means the stack still holds only the settings: the bad section pushed nothing.
    EXPECT_EQ(stack_->viewControllers().size(), 1u);

    settings->didSelectRow(0, rowOf(*settings, "AboutQenvo"));
    runUntilIdle();
    // A size of two means the section with its key pushed exactly one page.
    ASSERT_EQ(stack_->viewControllers().size(), 2u);
    auto page = std::dynamic_pointer_cast<SettingsProbeAboutPage>(stack_->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->section.get("ContentItemKey"), Value("about_qenvo"));
}

// Tapping SendFeedback opens the composer filled from the SendFeedback section. A failed send then
// alerts and leaves the settings in front.
TEST_F(SettingsListTest, TheFeedbackMailCarriesVersionAndDeviceAndAFailureAlerts) {
    configure(fullConfiguration());
    auto settings = presentSettings();
    settings->didSelectRow(0, rowOf(*settings, "SendFeedback"));
    runUntilIdle();
    auto composer = std::dynamic_pointer_cast<QenvoMailComposeViewController>(host().frontScreen());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients, std::vector<std::string>{"feedback@velmo.invalid"});
    // __APP_VERSION__ is replaced by the bundle's CFBundleVersion, so "Feedback __APP_VERSION__"
    // becomes "Feedback " plus that string.
    EXPECT_EQ(composer->subject, "Feedback " + platform().bundle().infoString("CFBundleVersion"));
    // __DEVICE_INFO__ is replaced by deviceInfo. The text matches what the device-info test gets
    // for a 320x568 screen at scale 2.
    EXPECT_EQ(composer->body, "<p>iPhone 7.0 640x1136</p>");
    EXPECT_TRUE(composer->bodyIsHTML);

    // On a failed result the alert carries kMailFailed, and the settings screen is back in front
    // with the composer gone.
    composer->finish(MailComposeResult::Failed);
    runUntilIdle();
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, SettingsViewController::kMailFailed);
    EXPECT_EQ(host().frontScreen(), settings);
}

// The pixel size is the point size times the scale: 320x568 at scale 2 gives 640x1136, and scale 1
// keeps 320x480. A scale of 0 gives the point size unchanged, 320x568, as if it were 1.
TEST_F(SettingsListTest, DeviceInfoIsModelSystemAndPixels) {
    struct Case {
        double width, height, scale;
        const char* expected;
    };
    for (const auto& each : std::vector<Case>{{320, 568, 2, "iPhone 7.0 640x1136"},
                                              {320, 480, 1, "iPhone 7.0 320x480"},
                                              {320, 568, 0, "iPhone 7.0 320x568"}}) {
        // The device is changed in place, so each case sets width, height and scale before calling
        // deviceInfo.
        auto& device = platform().device();
        device.screenSize = {each.width, each.height};
        device.scale = each.scale;
        EXPECT_EQ(SettingsViewController::deviceInfo(), each.expected);
    }
}

// The stored flag starts at kYes, so the subtitle reads On. A row tap turns it to kNo and Off, and
// the "sounds" switch turns it back to kYes.
TEST_F(SettingsListTest, TheSoundsRowAndItsSwitchFlipTheStoredFlag) {
    configure(fullConfiguration());
    preferences().setObject(prefs::kSounds, Value(prefs::kYes));
    auto settings = presentSettings();
    int row = rowOf(*settings, "Sounds");
    ASSERT_GE(row, 0);
    EXPECT_EQ(settings->rowInfo(0, row).subtitle, "On");
    // No runUntilIdle follows the tap, so the preference write and the new subtitle are both in
    // place when didSelectRow returns.
    settings->didSelectRow(0, row);
    EXPECT_EQ(preferences().objectForKey(prefs::kSounds), Value(prefs::kNo));
    EXPECT_EQ(settings->rowInfo(0, row).subtitle, "Off");
    EXPECT_TRUE(settings->pressButton("sounds"));
    EXPECT_EQ(preferences().objectForKey(prefs::kSounds), Value(prefs::kYes));
}

}  // namespace
}  // namespace velmo::testing
