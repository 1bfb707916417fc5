// Log-in and saving against the sample backend's Instapaper and Pocket: the
// screens, panels and alerts the reader sees, what is stored (and where),
// and which answers count as success.

#include <gtest/gtest.h>

#include "ReadLaterFixture.h"
#include "platform/Log.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "sharing/InstapaperSettingsViewController.h"
#include "sharing/InstapaperUserDefaults.h"
#include "sharing/PocketSettingsViewController.h"
#include "sharing/PocketUserDefaults.h"
#include "sharing/ReadLaterManager.h"
#include "sharing/ScreenDismissal.h"

namespace velmo::testing {
namespace {

const std::string kName = "reader@example.com";
// The password has characters that query encoding changes, so tests can search logs for its
// encoded form p%26ss.
const std::string kPassword = "p&ss=w+rd?";

class ReadLaterServiceTest : public ReadLaterTest {
  protected:
    // Starts a save of a fixed URL with the given title on a new manager built on the root screen.
    // It returns after the UI goes idle, so the caller sees whatever the manager showed first: a
    // log-in screen or a saving panel.
    template <class Manager>
    std::shared_ptr<Manager> save(const std::string& title = "Storm & rain") {
        auto manager = std::make_shared<Manager>(root_);
        manager->setTitle(title);
        manager->setUrl("https://x.test/news/1?a=b&c=d");
        manager->saveUrl();
        runUntilIdle();
        return manager;
    }

    // Types the account into the log-in screen on top and presses log in.
    void logIn(const std::string& name, const std::string& password) {
        // The same front screen is cast to its form role to fill the fields and to its button role
        // to press log in.
        auto* form = dynamic_cast<ui::FormContent*>(host().frontScreen().get());
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->setFieldValue("username", name));
        ASSERT_TRUE(form->setFieldValue("password", password));
        auto* buttons = dynamic_cast<ui::ButtonContent*>(host().frontScreen().get());
        ASSERT_TRUE(buttons->pressButton("login"));
        runUntilIdle();
    }
};

// Follows a first save with no stored account. The manager shows the Instapaper log-in screen and
// authenticates. After the success alert it dismisses the screen and saves, and the root panel
// goes from Saving to Saved, then disappears after a further 1.5 seconds.
TEST_F(ReadLaterServiceTest, FirstSaveAsksForTheAccountThenSavesWithPanels) {
    auto manager = save<InstapaperManager>();
    auto settings = front<InstapaperSettingsViewController>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title, "Instapaper");

    logIn(kName, kPassword);
    ASSERT_TRUE(settings->panel());
    EXPECT_EQ(settings->panel()->text, "Verifying...");
    // Half a second of simulated time lets the authenticate reply arrive and the verifying panel
    // close.
    advance(0.5);
    EXPECT_FALSE(settings->panel());
    EXPECT_EQ(lastArrived("instapaper").get("_path"), Value("/instapaper/api/authenticate"));

    // Stored once the service took it: the name as typed in the
    // preferences, the password in the credential store only.
    EXPECT_EQ(InstapaperUserDefaults::instapaperUsername(), kName);
    // The password reads back through the preferences API, yet it is absent from plain preferences
    // storage.
    EXPECT_EQ(InstapaperUserDefaults::instapaperPassword(), kPassword);
    EXPECT_FALSE(preferences().hasStoredValue("instapaperPassword"));
    EXPECT_TRUE(settings->showsLoggedIn());
    EXPECT_EQ(settings->formState().notes, std::vector<std::string>{"Logged in as " + kName});

    expectAlert("Instapaper", "Instapaper login successful.");
    // The manager took the screen away and saves.
    EXPECT_EQ(host().presentedChain().size(), 0u);
    ASSERT_TRUE(root_->panel());
    EXPECT_EQ(*root_->panel(), (ui::PanelState{"Saving to Instapaper...", true}));
    advance(0.5);
    EXPECT_EQ(*root_->panel(), (ui::PanelState{"Saved", false}));
    auto sent = lastArrived("instapaper");
    EXPECT_EQ(sent.get("_path"), Value("/instapaper/api/add"));
    EXPECT_EQ(sent.get("username"), Value(kName));
    // The backend reports passwords only masked with their byte count, and kPassword is 10 bytes.
    EXPECT_EQ(sent.get("password"), Value("*** (10 bytes)"));
    EXPECT_EQ(sent.get("title"), Value("Storm & rain"));
    EXPECT_EQ(sent.get("url"), Value("https://x.test/news/1?a=b&c=d"));
    EXPECT_EQ(sent.get("selection"), Value("Saved from Velmo"));

    advance(1.5);
    EXPECT_FALSE(root_->panel());
    EXPECT_FALSE(manager->isActive());
    EXPECT_FALSE(host().currentAlert());
}

// Any status other than the backend's own default counts as failure, even 200 or 201. A failure
// shows the try-again alert instead of the Saved panel.
TEST_F(ReadLaterServiceTest, OnlyTheServicesOwnSuccessStatusSaves) {
    // Instapaper counts as logged in with a name alone, while Pocket needs both a name and a
    // password, so neither service shows its log-in screen here.
    InstapaperUserDefaults::setInstapaperUsername("nopass");
    PocketUserDefaults::setReadItLaterUsername(kName);
    PocketUserDefaults::setReadItLaterPassword(kPassword);
    struct Case {
        std::string service;
        std::string status;  // the backend's answer; "" for its own
        bool saved;
    };
    const std::vector<Case> cases{
        {"instapaper", "", true}, {"instapaper", "200", false}, {"instapaper", "500", false},
        {"pocket", "", true},     {"pocket", "201", false},     {"pocket", "403", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.service + " " + each.status);
        // Overrides the backend's answer for this service before the save starts; the
        // default-status cases skip this step.
        if (!each.status.empty()) {
            ASSERT_FALSE(
                backend_->control(each.service, "status=" + each.status + "&times=1").isNull());
        }
        std::shared_ptr<ReadLaterManager> manager;
        if (each.service == "instapaper")
            manager = save<InstapaperManager>();
        else
            manager = save<PocketManager>();
        advance(0.5);
        const std::string name = each.service == "instapaper" ? "Instapaper" : "Pocket";
        if (each.saved) {
            ASSERT_TRUE(root_->panel());
            EXPECT_EQ(root_->panel()->text, "Saved");
            EXPECT_FALSE(host().currentAlert());
        } else {
            EXPECT_FALSE(root_->panel());
            expectAlert(name, "Unable to save to " + name + ". Please try again later.");
        }
        // Two seconds outlast the panel, so each manager is inactive before the next case begins.
        advance(2);
        EXPECT_FALSE(manager->isActive());
    }
}

// Logging out clears the stored name. The name is put back before the failed log-in to show that a
// rejected attempt leaves it unchanged.
TEST_F(ReadLaterServiceTest, AFailedLogInKeepsTheEarlierAccount) {
    InstapaperUserDefaults::setInstapaperUsername("nopass");
    auto settings = InstapaperSettingsViewController::make();
    root_->presentViewController(stackWith(settings), false);
    runUntilIdle();
    // Logged in already: the screen offers log-out; log out, then fail.
    EXPECT_TRUE(settings->showsLoggedIn());
    ASSERT_TRUE(settings->pressButton("logout"));
    EXPECT_EQ(InstapaperUserDefaults::instapaperUsername(), "");
    InstapaperUserDefaults::setInstapaperUsername("nopass");

    logIn(kName, "wrong");
    advance(0.5);
    // The five masked bytes match "wrong", showing that the typed password was the one sent.
    EXPECT_EQ(lastArrived("instapaper").get("password"), Value("*** (5 bytes)"));
    expectAlert(
        "Instapaper",
        "Unable to log in to Instapaper.\nPlease enter your user name\nand password again.");
    // After a failed log-in, focus returns to the name field, and the logged-in view stays hidden
    // even though a name is stored.
    EXPECT_EQ(settings->formState().focusedField, "username");
    EXPECT_EQ(InstapaperUserDefaults::instapaperUsername(), "nopass");
    EXPECT_FALSE(settings->showsLoggedIn());
}

// Log in becomes enabled for Instapaper once a name is typed, but Pocket also needs a password.
TEST_F(ReadLaterServiceTest, LogInNeedsWhatTheServiceNeedsAndTheNetwork) {
    auto instapaper = InstapaperSettingsViewController::make();
    auto pocket = PocketSettingsViewController::make();
    for (const auto& screen : {instapaper, pocket})
        screen->loadViewIfNeeded();
    // Reads the enabled state of the login button and treats a missing button as disabled.
    auto loginEnabled = [](ReadLaterSettingsViewController& screen) {
        for (const auto& button : screen.buttons())
            if (button.name == "login")
                return button.enabled;
        return false;
    };
    for (const auto& screen : {instapaper, pocket}) {
        EXPECT_FALSE(loginEnabled(*screen));
        screen->setFieldValue("username", "nopass");
    }
    EXPECT_TRUE(loginEnabled(*instapaper));
    EXPECT_FALSE(loginEnabled(*pocket));
    pocket->setFieldValue("password", "x");
    EXPECT_TRUE(loginEnabled(*pocket));

    // Return in the name moves on to the password, in the password closes the keyboard.
    instapaper->fieldReturned("username");
    EXPECT_EQ(instapaper->formState().focusedField, "password");
    instapaper->fieldReturned("password");
    EXPECT_EQ(instapaper->formState().focusedField, "");

    // With status 0 the application reports no connection, so pressing log in shows the network
    // alert and the backend receives nothing.
    application_->connection = 0;
    ASSERT_TRUE(instapaper->pressButton("login"));
    runUntilIdle();
    expectAlert("Network Unavailable", "You must have connectivity to use this feature.", "Close");
    EXPECT_FALSE(instapaper->panel());
    EXPECT_TRUE(lastArrived("instapaper").empty());
}

// Instapaper accepts an empty password and sends no password item at all; the pending save then
// goes on to api/add.
TEST_F(ReadLaterServiceTest, AnAccountWithoutPasswordLogsInToInstapaperAndClosingCancels) {
    auto manager = save<InstapaperManager>();
    logIn("nopass", "");
    advance(0.5);
    EXPECT_EQ(lastArrived("instapaper").get("password"), Value());
    expectAlert("Instapaper", "Instapaper login successful.");
    advance(0.5);
    EXPECT_EQ(lastArrived("instapaper").get("_path"), Value("/instapaper/api/add"));
    advance(2);

    // Logged out again, the next save asks; Close ends the action.
    InstapaperUserDefaults::setInstapaperUsername("");
    manager = save<InstapaperManager>();
    auto settings = front<InstapaperSettingsViewController>();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->pressButton("close"));
    runUntilIdle();
    EXPECT_TRUE(host().presentedChain().empty());
    EXPECT_FALSE(manager->isActive());
}

TEST_F(ReadLaterServiceTest, CredentialsAreNotSentToARemotePlainAddress) {
    // Points Instapaper at a plain http remote host, which mayCarryCredentials rejects, so the
    // save fails with the usual alert and the log notes the refusal.
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{{"Instapaper", Dictionary{{"ServiceURL", "http://read.example.com"}}}}));
    InstapaperUserDefaults::setInstapaperUsername(kName);
    InstapaperUserDefaults::setInstapaperPassword(kPassword);
    platform::LogCapture log;
    save<InstapaperManager>();
    advance(0.5);
    expectAlert("Instapaper", "Unable to save to Instapaper. Please try again later.");
    bool refused = false;
    for (const auto& line : log.lines()) {
        // No log line may hold the encoded password, and at least one line must record the
        // refusal.
        EXPECT_EQ(line.find("p%26ss"), std::string::npos) << line;
        refused = refused || line.find("refusing to send credentials") != std::string::npos;
    }
    EXPECT_TRUE(refused);
}

TEST_F(ReadLaterServiceTest, PasswordsLeftInThePreferencesMoveToTheCredentialStore) {
    // A password placed in plain preferences is moved by registerDefaultValues into the credential
    // store and removed from preferences, while reads still return it.
    preferences().setObject("readItLaterPassword", Value("old secret"));
    PocketUserDefaults::registerDefaultValues();
    EXPECT_FALSE(preferences().hasStoredValue("readItLaterPassword"));
    EXPECT_EQ(PocketUserDefaults::readItLaterPassword(), "old secret");
    EXPECT_EQ(platform().credentials().secret("readItLaterPassword"), "old secret");

    // Pocket counts as logged in only with both; an empty password removes it.
    EXPECT_FALSE(PocketUserDefaults::isLoggedIn());
    PocketUserDefaults::setReadItLaterUsername("n");
    EXPECT_TRUE(PocketUserDefaults::isLoggedIn());
    // An empty password deletes the stored secret rather than storing an empty one.
    PocketUserDefaults::setReadItLaterPassword("");
    EXPECT_FALSE(PocketUserDefaults::isLoggedIn());
    EXPECT_FALSE(platform().credentials().secret("readItLaterPassword"));
}

}  // namespace
}  // namespace velmo::testing
