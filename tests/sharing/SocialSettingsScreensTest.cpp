// The Twitter and Facebook settings screens: what each shows in each state,
// asking for access to the device's Twitter accounts (refused: an alert),
// logging in and out of Facebook, and the product's screens with their own
// back button in place of Close.

#include <gtest/gtest.h>

#include "Classes/Settings/VelmoSocialSettingsScreens.h"
#include "ShareFixture.h"
#include "platform/FacebookClient.h"
#include "platform/TwitterAccounts.h"
#include "platform/ui/NavigationController.h"
#include "sharing/TwitterManager.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

class SocialSettingsScreensTest : public ShareTest {
  protected:
    // The screen alone on a stack of its own, as the window's root.
    template <class Screen>
    std::shared_ptr<Screen> show() {
        // The screen is pushed without animation onto a new navigation stack set as the window's
        // root. runUntilIdle then lets it appear before any check.
        auto screen = std::make_shared<Screen>();
        auto nav = std::make_shared<ui::NavigationController>();
        nav->pushViewController(screen, false);
        platform().window().setRootViewController(nav);
        platform().window().makeKeyAndVisible();
        runUntilIdle();
        return screen;
    }
    // Button names are collected in on-screen order, so the comparisons also check the order.
    static Strings buttonNames(const ui::ButtonContent& screen) {
        Strings names;
        for (const auto& button : screen.buttons())
            names.push_back(button.name);
        return names;
    }
};

// The screen moves from NoAccount through NeedsAccess to LoggedIn, and the notes and buttons
// change with each state.
TEST_F(SocialSettingsScreensTest, TwitterShowsNoAccountThenAsksForAccessThenTheAccount) {
    auto screen = show<TwitterSettingsViewController>();
    EXPECT_EQ(screen->state(), TwitterSettingsViewController::State::NoAccount);
    EXPECT_EQ(screen->formState().notes, Strings{TwitterSettingsViewController::kNoAccountText});
    EXPECT_EQ(buttonNames(*screen), Strings{"close"});

    // An account added outside the application shows on the way back.
    addSampleTwitterAccount("harborwatch");
    // The foreground notification is what makes the screen look at the accounts again in this
    // test.
    notifications().post(kApplicationWillEnterForegroundNotification);
    runUntilIdle();
    EXPECT_EQ(screen->state(), TwitterSettingsViewController::State::NeedsAccess);
    EXPECT_EQ(screen->formState().notes, Strings{TwitterSettingsViewController::kGrantText});
    EXPECT_EQ(buttonNames(*screen), (Strings{"close", "grant"}));

    // Refused: the alert, and the screen still offers access.
    ASSERT_TRUE(screen->pressButton("grant"));
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kRefuseButton));
    runUntilIdle();
    auto alert = host().currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, TwitterManager::kRefusedTitle);
    ASSERT_TRUE(host().pressAlertButton("OK"));
    EXPECT_EQ(screen->state(), TwitterSettingsViewController::State::NeedsAccess);

    // Clears the earlier refusal so that "grant" prompts again; otherwise the refusal would stand,
    // as the Twitter tests show.
    platform().twitterAccounts().resetAccess();
    ASSERT_TRUE(screen->pressButton("grant"));
    ASSERT_TRUE(host().pressAlertButton(platform::TwitterAccountStore::kGrantButton));
    runUntilIdle();
    EXPECT_EQ(screen->state(), TwitterSettingsViewController::State::LoggedIn);
    EXPECT_EQ(screen->formState().notes, Strings{"Logged in as @harborwatch"});
    EXPECT_EQ(buttonNames(*screen), Strings{"close"});
    // pressButton answers false for a button the screen no longer has.
    EXPECT_FALSE(screen->pressButton("grant"));
}

// Three logins run in turn: without an account the result is a generic error alert, Cancel gives
// no alert and no session, and the login button opens a session with the email and user_likes
// permissions.
TEST_F(SocialSettingsScreensTest, FacebookLogsInAndOutAndTellsAFailedLogin) {
    auto& client = platform::FacebookClient::shared();
    auto screen = show<FacebookSettingsViewController>();
    EXPECT_EQ(screen->title, "Facebook");
    EXPECT_EQ(buttonNames(*screen), (Strings{"close", "login"}));
    EXPECT_TRUE(screen->formState().notes.empty());

    // No Facebook account on the device: the login fails.
    ASSERT_TRUE(screen->pressButton("login"));
    runUntilIdle();
    auto failed = host().currentAlert();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title, "Unknown Error");
    EXPECT_EQ(failed->message, "Error. Please try again later.");
    ASSERT_TRUE(host().pressAlertButton("OK"));

    client.setAccount("Dana Reader", "token-1");
    ASSERT_TRUE(screen->pressButton("login"));
    ASSERT_TRUE(host().pressAlertButton("Cancel"));
    runUntilIdle();
    EXPECT_FALSE(host().currentAlert()) << "a cancelled login needs no word";
    EXPECT_FALSE(client.isOpen());

    ASSERT_TRUE(screen->pressButton("login"));
    ASSERT_TRUE(host().pressAlertButton(platform::FacebookClient::kLoginButton));
    runUntilIdle();
    ASSERT_TRUE(client.isOpen());
    EXPECT_TRUE(client.hasPermissions({"email", "user_likes"}));
    EXPECT_EQ(screen->formState().notes, Strings{"You are logged in as Dana Reader"});
    EXPECT_EQ(buttonNames(*screen), (Strings{"close", "logout"}));

    // Logging out takes effect at once, with no run of the loop needed.
    ASSERT_TRUE(screen->pressButton("logout"));
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(buttonNames(*screen), (Strings{"close", "login"}));
}

TEST_F(SocialSettingsScreensTest, TheProductsScreensHaveTheirOwnBackButton) {
    // After registration, make() builds the product's subclasses instead of the base screens.
    registerVelmoSocialSettingsScreens();
    auto twitter = TwitterSettingsViewController::make();
    auto facebook = FacebookSettingsViewController::make();
    ASSERT_TRUE(twitter && facebook);
    EXPECT_EQ(twitter->className(), "VelmoTwitterSettingsViewController");
    EXPECT_EQ(facebook->className(), "VelmoFacebookSettingsViewController");

    auto root = std::make_shared<ui::ViewController>();
    auto nav = std::make_shared<ui::NavigationController>();
    nav->pushViewController(root, false);
    nav->pushViewController(facebook, false);
    platform().window().setRootViewController(nav);
    platform().window().makeKeyAndVisible();
    runUntilIdle();
    // The product's screen hides the bar and offers its own "back" in place of "close"; pressing
    // it pops back to the root.
    EXPECT_TRUE(nav->navigationBarHidden());
    // The reference form of dynamic_cast throws std::bad_cast if the screen is not ButtonContent.
    auto& buttons = dynamic_cast<ui::ButtonContent&>(*facebook);
    EXPECT_EQ(buttonNames(buttons), (Strings{"back", "login"}));
    ASSERT_TRUE(buttons.pressButton("back"));
    runUntilIdle();
    EXPECT_EQ(nav->topViewController(), root);
}

// Where the reader adds accounts in the application (the desktop): the
// screens take the account first; its secrets go to the credential store,
// and the form forgets them.
TEST_F(SocialSettingsScreensTest, WhereAccountsAreAddedInTheApplicationTheScreensTakeThem) {
    platform().device().addsAccountsInSettings = true;
    platform().twitterAccounts().setConsumer("consumer", "consumer-secret");
    auto twitter = show<TwitterSettingsViewController>();
    // Three fields, username, token and tokenSecret; only the token's field, index 1, hides what
    // is typed.
    ASSERT_EQ(twitter->formState().fields.size(), 3u);
    EXPECT_TRUE(twitter->formState().fields[1].secure);
    EXPECT_FALSE(twitter->pressButton("add")) << "nothing typed yet";
    // The leading "@" is dropped, and the account is stored as "harborwatch".
    ASSERT_TRUE(twitter->setFieldValue("username", "@harborwatch"));
    ASSERT_TRUE(twitter->setFieldValue("token", "token-value"));
    // The last button, "add", is enabled only once all three fields are filled.
    EXPECT_FALSE(twitter->buttons().back().enabled);
    ASSERT_TRUE(twitter->setFieldValue("tokenSecret", "secret-value"));
    EXPECT_TRUE(twitter->buttons().back().enabled);
    ASSERT_TRUE(twitter->pressButton("add"));
    ASSERT_EQ(platform().twitterAccounts().accounts().size(), 1u);
    EXPECT_EQ(platform().twitterAccounts().accounts()[0].username, "harborwatch");
    auto secrets =
        platform().twitterAccounts().secretsFor(platform().twitterAccounts().accounts()[0]);
    ASSERT_TRUE(secrets);
    EXPECT_EQ(secrets->token, "token-value");
    EXPECT_EQ(secrets->tokenSecret, "secret-value");
    // Adding an account does not grant access, so the screen waits for "grant".
    EXPECT_EQ(twitter->state(), TwitterSettingsViewController::State::NeedsAccess);
    EXPECT_TRUE(twitter->formState().fields.empty());

    auto facebook = show<FacebookSettingsViewController>();
    // Here Facebook offers "add" in place of "login" until an account is given.
    EXPECT_EQ(buttonNames(*facebook), (Strings{"close", "add"}));
    EXPECT_FALSE(facebook->pressButton("login"));
    ASSERT_TRUE(facebook->setFieldValue("name", "Dana Reader"));
    ASSERT_TRUE(facebook->setFieldValue("token", "fb-token"));
    ASSERT_TRUE(facebook->pressButton("add"));
    EXPECT_EQ(platform::FacebookClient::shared().userName(), "Dana Reader");
    EXPECT_TRUE(facebook->formState().fields.empty());
    EXPECT_EQ(buttonNames(*facebook), (Strings{"close", "login"}));
    // After adding, the form has no fields left to set.
    EXPECT_FALSE(facebook->setFieldValue("token", "other"));
}

}  // namespace
}  // namespace velmo::testing
