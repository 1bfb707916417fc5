// Push registration pieces and the hold of pushes during a start, in
// process: the registration address and body, the refusal of Basic
// authentication over plain HTTP to another host, and a push that arrives
// while the application starts, announced 2.0 s after the main screen.

#include <gtest/gtest.h>

#include "Classes/VelmoViewController.h"
#include "notifications/LocalPushNotificationManager.h"
#include "notifications/PushNotificationsHelper.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "startup/StartupFixture.h"

namespace velmo::testing {
namespace {

// Push tests in process: the push settings come from QXConfigManager and the device token and
// opt-in flag from preferences.
class BreakingNewsTest : public StartupTest {
  protected:
    void configurePush(const std::string& base) {
        QXConfigManager::configureWithDictionary(
            Dictionary{{"PushNotifications", Dictionary{{"DirectUrbanAirshipUrl", Value(base)},
                                                        {"ApplicationKey", Value("key")},
                                                        {"ApplicationSecret", Value("s3cret")}}}});
    }
    // Stores the opt-in flag and the device token; the tests below set both before asking for an
    // address or a registration.
    void storeToken(const Bytes& token) {
        preferences().setObject("NewNotifications", Value("YES"));
        preferences().setObject("PushNotificationsDeviceToken", Value(token));
    }
};

TEST_F(BreakingNewsTest, TheAddressEndsInTheUpperCaseToken) {
    configurePush("https://push.example");
    // The token bytes run from 0xa0 to 0xbf; each byte becomes two upper-case hex digits, giving
    // 64 characters after the prefix and a final '/', so the length is the prefix size plus 65 and
    // the address starts "A0A1A2".
    Bytes token(32);
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<std::uint8_t>(0xa0 + i);
    storeToken(token);
    auto url = PushNotificationsHelper::urlString();
    ASSERT_TRUE(url);
    const std::string prefix = "https://push.example/api/device_tokens/";
    ASSERT_EQ(url->size(), prefix.size() + 64 + 1);
    EXPECT_EQ(url->substr(0, prefix.size()), prefix);
    EXPECT_EQ(url->substr(prefix.size(), 6), "A0A1A2");
    EXPECT_EQ(url->back(), '/');
}

TEST_F(BreakingNewsTest, TheBodyKeepsItsSpacingAndEscapesItsValues) {
    platform().device().timeZoneIdentifier = "Europe/Paris";
    // 22:00 and 07:00 in Paris in December (UTC+1).
    PushNotificationsHelper::QuietTime quiet{1797195600, 1797228000};
    struct Case {
        std::string alias;
        std::vector<std::string> tags;
        std::optional<PushNotificationsHelper::QuietTime> quiet;
        std::string body;
    };
    // An empty alias leaves out the "alias" key, no tags give an empty array, a quiet time adds
    // "quiettime" and "tz" before "tags", and quotes inside values are escaped with a backslash so
    // they cannot end the string.
    const Case cases[] = {
        {"", {"BreakingNews"}, std::nullopt, R"({ "tags":["BreakingNews"] })"},
        {"", {}, std::nullopt, R"({ "tags":[] })"},
        {"",
         {"BreakingNews"},
         quiet,
         R"({ "quiettime": { "start": "22:00", "end": "07:00"} , "tz": "Europe/Paris" , "tags":["BreakingNews"] })"},
        {R"(a"b)", {R"(x"],"y)"}, std::nullopt, R"({ "alias":"a\"b" , "tags":["x\"],\"y"] })"},
    };
    for (const Case& c : cases) {
        // The alias is removed when empty, so the alias set by an earlier case does not carry
        // over.
        if (c.alias.empty())
            preferences().removeObjectForKey("_UADeviceAliasKey");
        else
            preferences().setObject("_UADeviceAliasKey", Value(c.alias));
        EXPECT_EQ(PushNotificationsHelper::jsonPostPayloadForTags(c.tags, c.quiet), c.body);
    }
}

TEST_F(BreakingNewsTest, BasicAuthenticationGoesOnlyOverHttpsOrToThisMachine) {
    // A plain-HTTP base URL to another host with Basic credentials: registration is refused, the
    // secret stays out of the log and nothing is counted.
    configurePush("http://push.example");
    storeToken(Bytes(32, 1));
    platform::LogCapture log;
    PushNotificationsHelper::handleDirectUrbanAirshipRegistration({"BreakingNews"}, 6);
    EXPECT_TRUE(log.contains("Push registration refused"));
    EXPECT_FALSE(log.contains("s3cret"));
    EXPECT_EQ(PushNotificationsHelper::registrationCount(), 0);
}

TEST_F(BreakingNewsTest, APushDuringTheStartIsAnnouncedTwoSecondsAfterTheMainScreen) {
    serveDownload(shippedSettings(), 5);
    preferences().setObject("FTUE_V2", Value("NO"));
    auto delegate = launch();
    // The push arrives while the loading screen is up.
    platform().remoteNotifications().deliver(
        Dictionary{{"aps", Dictionary{{"alert", Value("Held back")}}}});
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    runUntilIdle();
    // The 2.0 s count from after the main screen and idle: at 1.9 s no alert yet, at 2.1 s the
    // held push shows as "BREAKING NEWS" and nothing is pending any more.
    advance(1.9);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{});
    advance(0.2);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"BREAKING NEWS"});
    EXPECT_FALSE(PushNotificationsHelper::notificationPending());
}

TEST_F(BreakingNewsTest, AMissingTemplateOpensNothing) {
    serveDownload(shippedSettings(), 5);
    auto delegate = launch();
    ASSERT_TRUE(runUntil([&] { return mainScreenShown(); }, 10));
    platform::LogCapture log;
    // With no "breakingnewstemplate" item in the settings, only a log line results and no viewer
    // screen is put on the stack.
    delegate->velmoViewController()->showBreakingNewsDetails("Text", 1797190000);
    runUntilIdle();
    EXPECT_TRUE(log.contains("no \"breakingnewstemplate\" item"));
    for (const auto& name : stack())
        EXPECT_NE(name, "VelmoBreakingNewsMarrowcapViewer");
}

TEST_F(BreakingNewsTest, LocalNotificationsAreScheduledAndCancelledByKey) {
    LocalPushNotificationManager::createLocalPush(100, "First", "a");
    LocalPushNotificationManager::createRepeatingLocalPush(200, 60, "Second", "b");
    LocalPushNotificationManager::createLocalPush(300, "Third", "a");
    // Of the three entries, removing key "a" leaves the repeating "Second" and "Third", which was
    // also created under "a"; "Launch App" is the action caption the repeating entry carries.
    LocalPushNotificationManager::removeLocalPushForKey("a");
    const auto& left = platform().remoteNotifications().scheduledLocalNotifications();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].alertBody, "Second");
    EXPECT_EQ(left[0].repeatInterval, 60);
    EXPECT_EQ(left[0].alertAction, "Launch App");
    EXPECT_EQ(left[1].alertBody, "Third");
}

}  // namespace
}  // namespace velmo::testing
