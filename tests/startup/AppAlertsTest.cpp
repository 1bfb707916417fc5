// The configurable application alert: whole starts with bundles of our own
// configuration (terminal alerts, frequency and limit, the click mark), and
// the decision itself for the version gate, GUID changes and the buttons.

#include <gtest/gtest.h>

#include "Classes/QXAppAlerts.h"
#include "platform/PropertyList.h"
#include "platform/ui/ButtonContent.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/VersionCompare.h"
#include "startup/StartupFixture.h"

#include <filesystem>
#include <fstream>

namespace velmo::testing {
namespace {

// The URL the "Update" button carries by default; the tests compare the list of opened external
// URLs against exactly this string.
constexpr const char* kAction = "http://127.0.0.1:8780/store/app/velmo";
// timesShown counts only alerts with this title, so other notices shown during a start do not add
// to the count.
constexpr const char* kTitle = "A new version is available";
// Seconds in one day, matching the default Frequency, so starts placed a kDay or more apart fall
// outside the showing interval.
constexpr double kDay = 86400;

// Knobs for one alert section; the defaults give an ordinary (not terminal) alert, shown at most
// once per 86400 s, with Limit 2, no version gate and both button captions set.
struct AlertOptions {
    std::string guid = "guid-1";
    bool terminal = false;
    int frequency = 86400;
    int limit = 2;
    // A Value and not a string, so a case can pass a number as well as text, as the version gate
    // test does with 4.1.
    Value newAppVersion = Value("");
    std::string action = kAction;
    std::string ok = "Update";
    std::string cancel = "Not Now";
};

// Builds the "AppAlert" section: the GUID at the top, the texts and button captions under
// InfoOptions, and the showing rules (frequency, limit, terminal flag, version gate) under
// ShowingOptions.
Dictionary alertSection(const AlertOptions& o) {
    return Dictionary{
        {"GUID", Value(o.guid)},
        {"InfoOptions",
         Value(Dictionary{
             {"Title", Value(kTitle)},
             {"Message", Value("Please update.")},
             {"Action", Value(o.action)},
             {"ItunesURL", Value("http://127.0.0.1:8780/store/app/__ID__")},
             {"Buttons", Value(Dictionary{{"Ok", Value(o.ok)}, {"Cancel", Value(o.cancel)}})}})},
        {"ShowingOptions",
         Value(Dictionary{{"Frequency", Value(o.frequency)},
                          {"Limit", Value(o.limit)},
                          {"Terminal", Value(o.terminal)},
                          {"Versions", Value(Dictionary{{"NewAppVersion", o.newAppVersion}})}})},
    };
}

// Whole starts with the alert configured; successive starts are spaced by moving the clock offset
// and restarting the process.
class AppAlertsTest : public StartupTest {
  protected:
    // The shipped and the downloaded configuration both carry the alert.
    void useAlert(const AlertOptions& options) {
        // The same section goes into the shipped settings and the served download, so the start
        // sees the same GUID and rules whichever configuration it reads.
        Dictionary settings = shippedSettings();
        settings.set("AppAlert", Value(alertSection(options)));
        writeShipped(settings);
        serveDownload(settings, 5);
    }

    // How many times the alert was shown during the start now running.
    int timesShown() {
        int count = 0;
        // Counts only the alerts with kTitle among those of this start; an alert still up from a
        // dismissed start is not expected here.
        for (const auto& title : alertTitles())
            count += title == kTitle ? 1 : 0;
        return count;
    }

    // A start `offset` seconds after the first, run until the main screen is
    // up and the application alert (if any) had its chance.
    void startAt(double offset, std::shared_ptr<VelmoAppDelegate>& delegate) {
        // On the first call the delegate is null, so there is nothing to restart and the offset is
        // not applied; callers therefore pass 0 first.
        if (delegate) {
            setClockOffset(offset);
            restartProcess(delegate);
        }
        delegate = launch();
        // A failed ASSERT only returns from this helper; the offset in the message tells which
        // start failed.
        ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10)) << "at " << offset;
        // Lets the work queued after the main screen run, so the alert decision has been made
        // before the caller counts.
        runUntilIdle();
    }
};

TEST_F(AppAlertsTest, ATerminalAlertShowsAtEveryStartAndBlocksTheMainScreen) {
    AlertOptions options;
    options.terminal = true;
    // Frequency 0 together with the terminal flag: the loop below expects the alert at both
    // starts, even after its action was taken.
    options.frequency = 0;
    useAlert(options);

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        std::shared_ptr<VelmoAppDelegate> delegate = launch();
        ASSERT_TRUE(runUntil([&] { return host().currentAlert() != nullptr; }, 10));
        // Time passes with the alert up, to show it stays and the loading screen is not replaced
        // by the main screen.
        advance(3);
        auto alert = host().currentAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title, kTitle);
        // No dismiss button on a terminal alert: only its action.
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"Update"});
        // Only the loading screen is presented: the terminal alert keeps the start from reaching
        // the main screen.
        EXPECT_EQ(presented(), std::vector<std::string>{"VelmoLoadingViewController"});
        EXPECT_FALSE(mainScreenShown());
        EXPECT_TRUE(delegate->notificationsSuspended());

        // Its action is taken and the alert goes, but the start stays stopped.
        ASSERT_TRUE(host().pressAlertButton("Update"));
        runUntilIdle();
        EXPECT_EQ(platform().openedExternalURLs(), std::vector<std::string>{kAction});
        // The click mark holds the GUID that was clicked; the second pass of the loop shows the
        // alert again anyway, so for a terminal alert the mark does not suppress it.
        EXPECT_EQ(preferences()
                      .dictionaryForKey("USER_DEFAULTS_KEY_APPALERT_GUID")
                      ->get(QXAppAlerts::kStateGUIDClicked)
                      .stringOr(""),
                  "guid-1");
        EXPECT_FALSE(mainScreenShown());
        // The next pass starts 60 s later in a new process, with the same stored preferences.
        setClockOffset(60);
        restartProcess(delegate);
    }
}

TEST_F(AppAlertsTest, AnOrdinaryAlertRepeatsDailyAtMostLimitPlusOneTimes) {
    useAlert(AlertOptions{});  // Frequency 86400, Limit 2
    std::shared_ptr<VelmoAppDelegate> delegate;
    // Day 0, an hour later, then one start a day: shown on days 0, 1 and 2.
    const std::vector<std::pair<double, int>> starts{{0, 1},
                                                     {3600, 0},
                                                     {kDay + 60, 1},
                                                     {2 * kDay + 120, 1},
                                                     {3 * kDay + 180, 0},
                                                     {4 * kDay + 240, 0}};
    int total = 0;
    for (const auto& [offset, expected] : starts) {
        startAt(offset, delegate);
        EXPECT_EQ(timesShown(), expected) << "start at " << offset;
        total += timesShown();
        // Dismissing with "Not Now" leaves no click mark, so the alert may return the next day; no
        // URL must have been opened.
        if (host().currentAlert()) {
            ASSERT_TRUE(host().pressAlertButton("Not Now"));
        }
        runUntilIdle();
    }
    EXPECT_EQ(total, 3);
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

TEST_F(AppAlertsTest, AnOrdinaryAlertNeverReturnsOnceItsActionWasTaken) {
    useAlert(AlertOptions{});
    std::shared_ptr<VelmoAppDelegate> delegate;
    startAt(0, delegate);
    ASSERT_EQ(timesShown(), 1);
    // An ordinary alert lists the dismiss caption first and the action second.
    ASSERT_EQ(host().currentAlert()->buttons, (std::vector<std::string>{"Not Now", "Update"}));
    ASSERT_TRUE(host().pressAlertButton("Update"));
    runUntilIdle();
    EXPECT_EQ(platform().openedExternalURLs(), std::vector<std::string>{kAction});

    // A day later and five days later nothing shows: taking the action ends an ordinary alert for
    // this GUID, unlike "Not Now".
    startAt(kDay + 60, delegate);
    EXPECT_EQ(timesShown(), 0);
    startAt(5 * kDay, delegate);
    EXPECT_EQ(timesShown(), 0);
}

TEST_F(AppAlertsTest, AnActionWithASchemeNotAllowedIsNotOpened) {
    AlertOptions options;
    // An action with the file: scheme; pressing "Update" must leave the opened URL list empty.
    options.action = "file:///etc/passwd";
    useAlert(options);
    std::shared_ptr<VelmoAppDelegate> delegate;
    startAt(0, delegate);
    ASSERT_TRUE(host().pressAlertButton("Update"));
    runUntilIdle();
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

TEST_F(AppAlertsTest, AnItemIdentifierActionPresentsTheStoreSheet) {
    AlertOptions options;
    // An action made of digits is treated as a store item identifier: a store sheet for it is
    // presented and no URL is opened.
    options.action = "424242";
    useAlert(options);
    std::vector<std::string> sheets;
    // Records every identifier for which a store sheet is asked, so the test can check exactly one
    // request with "424242".
    platform().appStore().setSheetObserver([&](const std::string& id) { sheets.push_back(id); });
    std::shared_ptr<VelmoAppDelegate> delegate;
    startAt(0, delegate);
    ASSERT_TRUE(host().pressAlertButton("Update"));
    runUntilIdle();
    EXPECT_EQ(sheets, std::vector<std::string>{"424242"});
    ASSERT_EQ(presented(), std::vector<std::string>{"StoreProductViewController"});
    // "done" just closes it.
    auto* buttons = dynamic_cast<ui::ButtonContent*>(host().frontScreen().get());
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->pressButton("done"));
    advance(1);
    EXPECT_TRUE(presented().empty());
    EXPECT_TRUE(platform().openedExternalURLs().empty());
}

TEST(VersionStrings, CompareAsAPersonReadsThem) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Components compare as numbers ("4.10" after "4.9"), leading zeros are ignored ("04.1" equals
    // "4.1"), a missing component sorts first ("4.1" before "4.1.1", "" before "1"), and letter
    // suffixes compare as well ("2.0b" after "2.0a").
    const Case cases[] = {
        {"4.1", "4.1", 0},    {"4.1", "4.10", -1}, {"4.1", "4.0.9", 1}, {"4.10", "4.9", 1},
        {"4.1", "4.1.1", -1}, {"04.1", "4.1", 0},  {"", "1", -1},       {"2.0b", "2.0a", 1},
    };
    for (const auto& c : cases) {
        int order = compareVersionStrings(c.a, c.b);
        // Only the sign of the result is checked: any positive value becomes 1 and any negative
        // value -1, so for example 7 reads as 1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

// ---- The decision alone ----

class AppAlertDecisionTest : public HeadlessTest {
  protected:
    // Loads a configuration that holds only the AppAlert section; if loading fails, the ASSERT
    // returns from this helper only.
    void configure(const AlertOptions& options) {
        ASSERT_TRUE(QXConfigManager::configureWithDictionary(
            Dictionary{{"AppAlert", Value(alertSection(options))}}));
    }
    // The stored alert state, or an empty dictionary when none was ever stored.
    Dictionary storedState() {
        return preferences()
            .dictionaryForKey("USER_DEFAULTS_KEY_APPALERT_GUID")
            .value_or(Dictionary{});
    }
    // The bundle of this test with another "CFBundleVersion".
    void useBundleVersion(const std::string& version) {
        // Copies the project's Info.plist into the temporary bundle, replaces CFBundleVersion,
        // writes it back as XML, then restarts the platform so that adjustOptions picks this
        // bundle up.
        std::filesystem::copy(VELMO_SOURCE_DIR "/resources/Info.plist", bundle_.file("Info.plist"),
                              std::filesystem::copy_options::overwrite_existing);
        auto info = plist::parse(fileBytes(bundle_.file("Info.plist")));
        Dictionary dictionary = *info->dictionary();
        dictionary.set("CFBundleVersion", Value(version));
        std::ofstream(bundle_.file("Info.plist"), std::ios::trunc)
            << plist::toXml(Value(dictionary));
        restartPlatform();
    }
    void adjustOptions(platform::HeadlessOptions& options) override {
        // The temporary bundle is used only once an Info.plist has been written into it; otherwise
        // the platform keeps its default bundle.
        if (std::filesystem::exists(bundle_.file("Info.plist")))
            options.bundleDirectory = bundle_.path();
    }
    TempDir bundle_{"velmo-alert-bundle"};
};

TEST_F(AppAlertDecisionTest, TheVersionGateComparesNumerically) {
    struct Case {
        Value newAppVersion;
        std::string bundleVersion;
        int expected;
    };
    // The gate gives kOrdinary only when the bundle version is older than NewAppVersion: "4.10" is
    // newer than "4.1" because 10 > 1, the number 4.1 is read as the text "4.1", and an empty
    // NewAppVersion means no gate, even at 9.9.
    const std::vector<Case> cases{
        {Value("4.1"), "4.1", QXAppAlerts::kNone},   // not older
        {Value("4.1"), "4.10", QXAppAlerts::kNone},  // 10 > 1: newer
        {Value("4.1"), "4.0.9", QXAppAlerts::kOrdinary},
        {Value(4.1), "4.0.9", QXAppAlerts::kOrdinary},  // a number reads as its text
        {Value(""), "9.9", QXAppAlerts::kOrdinary},     // no gate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newAppVersion.stringValue() + " vs " + c.bundleVersion);
        // Each case rewrites the bundle and restarts the platform before configuring, so the gate
        // reads this case's version.
        useBundleVersion(c.bundleVersion);
        AlertOptions options;
        options.newAppVersion = c.newAppVersion;
        configure(options);
        EXPECT_EQ(QXAppAlerts::sharedInstance().prepareAppAlert(), c.expected);
    }
}

TEST_F(AppAlertDecisionTest, ANewGUIDResetsTheCounterAndTheClickMark) {
    // Stored state for an older GUID with the counter at its limit (2 of 2), shown just now and
    // clicked; under that GUID this state would keep the alert from showing.
    preferences().setObject("USER_DEFAULTS_KEY_APPALERT_GUID",
                            Value(Dictionary{{"GUID", Value("old")},
                                             {"Terminal", Value(false)},
                                             {"Limit", Value(2)},
                                             {QXAppAlerts::kStateCurrentLimit, Value(2)},
                                             {QXAppAlerts::kStateLastShown, Value(loop().now())},
                                             {QXAppAlerts::kStateGUIDClicked, Value("old")}}));
    AlertOptions options;
    options.guid = "new";
    configure(options);
    auto& alerts = QXAppAlerts::sharedInstance();
    EXPECT_EQ(alerts.prepareAppAlert(), QXAppAlerts::kOrdinary);
    EXPECT_EQ(
        storedState(),
        (Dictionary{{"GUID", Value("new")}, {"Terminal", Value(false)}, {"Limit", Value(2)}}));
    alerts.showAppAlert();
    Dictionary state = storedState();
    // After one showing the stored counter reads 0, and alertType goes back to kNone.
    EXPECT_EQ(state.get(QXAppAlerts::kStateCurrentLimit).intValue(), 0);
    EXPECT_FALSE(state.contains(QXAppAlerts::kStateGUIDClicked));
    EXPECT_EQ(alerts.alertType(), QXAppAlerts::kNone);
}

TEST_F(AppAlertDecisionTest, ButtonsFollowTheKindAndTheCaptions) {
    struct Case {
        const char* name;
        bool terminal;
        std::string action;
        std::string cancel;
        std::optional<std::vector<std::string>> buttons;  // none: not shown
    };
    // Ordinary alerts put the dismiss caption before the action and drop the action button when
    // the action is empty; with no button at all nothing is shown; a terminal alert never has a
    // dismiss button and, without an action, shows with no buttons.
    const std::vector<Case> cases{
        {"ordinary with both", false, kAction, "Not Now",
         std::vector<std::string>{"Not Now", "Update"}},
        {"ordinary without action", false, "", "Not Now", std::vector<std::string>{"Not Now"}},
        {"ordinary without any button", false, "", "", std::nullopt},
        {"terminal with action", true, kAction, "Not Now", std::vector<std::string>{"Update"}},
        {"terminal without action", true, "", "Not Now", std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh platform for each case, and the case name as GUID, so state left by an earlier
        // case cannot hold this alert back.
        restartPlatform();
        AlertOptions options;
        options.guid = c.name;  // each case a new message
        options.terminal = c.terminal;
        options.action = c.action;
        options.cancel = c.cancel;
        configure(options);
        auto& alerts = QXAppAlerts::sharedInstance();
        ASSERT_NE(alerts.prepareAppAlert(), QXAppAlerts::kNone);
        alerts.showAppAlert();
        auto shown = host().currentAlert();
        if (!c.buttons) {
            EXPECT_FALSE(shown);
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->buttons, *c.buttons);
        // alertView returns the same alert that the host shows.
        EXPECT_EQ(alerts.alertView(), shown);
    }
}

TEST_F(AppAlertDecisionTest, ShowingAgainTakesTheVisibleAlertAwayWithoutItsAction) {
    AlertOptions options;
    options.terminal = true;
    configure(options);
    auto& alerts = QXAppAlerts::sharedInstance();
    alerts.prepareAppAlert();
    alerts.showAppAlert();
    auto first = host().currentAlert();
    ASSERT_TRUE(first);
    // Showing a second time replaces the first alert: it is hidden, only one alert stays visible,
    // no URL is opened and no click mark is stored, so taking it away does not count as taking its
    // action.
    alerts.prepareAppAlert();
    alerts.showAppAlert();
    runUntilIdle();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(host().visibleAlerts().size(), 1u);
    EXPECT_TRUE(platform().openedExternalURLs().empty());
    EXPECT_FALSE(storedState().contains(QXAppAlerts::kStateGUIDClicked));
}

}  // namespace
}  // namespace velmo::testing
