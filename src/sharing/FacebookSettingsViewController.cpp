/*
 * Builds the Facebook settings screen again from the shared client's state each time it is asked.
 * buttons() and formState() read isOpen, the client's user name and whether the device adds
 * accounts in settings. pressButton() checks the same conditions again before it acts. The typed
 * name and token stay on the screen until Add Account hands them to the client, and every change
 * calls setNeedsDisplay so the screen asks again.
 */
#include "sharing/FacebookSettingsViewController.h"

#include "platform/FacebookClient.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "sharing/ScreenDismissal.h"
#include "sharing/SettingsScreenClasses.h"
#include "sharing/SharingMetrics.h"

namespace velmo {

FacebookSettingsViewController::FacebookSettingsViewController() {
    title = "Facebook";
}

std::shared_ptr<ui::ViewController> FacebookSettingsViewController::make() {
    // Registers this class under kClassName, then asks the registry for whichever class
    // screenClassName names.
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<FacebookSettingsViewController>(); });
    return SettingsScreenClasses::make(screenClassName());
}

void FacebookSettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The metric path is the class-wide base path followed by "/Facebook".
    sharingmetrics::record(classMetricsBasePath() + "/Facebook");
}

ui::FormState FacebookSettingsViewController::formState() const {
    ui::FormState form;
    auto& client = platform::FacebookClient::shared();
    // The logged-in note depends only on the open session. The account form appears only while
    // asksForAccount holds.
    if (client.isOpen())
        form.notes.push_back("You are logged in as " + client.userName());
    if (asksForAccount())
        form.fields = {{"name", "Account name", name_}, {"token", "Access token", token_, true}};
    return form;
}

bool FacebookSettingsViewController::asksForAccount() const {
    // Once setAccount gives the client a user name, this turns false, and the form and the Add
    // button disappear.
    return platform::current().device().addsAccountsInSettings &&
           platform::FacebookClient::shared().userName().empty();
}

bool FacebookSettingsViewController::setFieldValue(const std::string& name,
                                                   const std::string& value) {
    // Once no account is asked for, edits are refused. An unknown field name also answers false
    // and changes nothing.
    if (!asksForAccount())
        return false;
    if (name == "name")
        name_ = value;
    else if (name == "token")
        token_ = value;
    else
        return false;
    setNeedsDisplay();
    return true;
}

std::vector<ui::ButtonInfo> FacebookSettingsViewController::buttons() const {
    std::vector<ui::ButtonInfo> shown;
    auto nav = navigationController();
    // Close appears only when this screen is the root of its navigation stack, for example when it
    // was presented on its own stack rather than pushed onto another.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this)
        shown.push_back({kCloseButton, true, "Close"});
    // Exactly one of Add Account, Log Out or Log In follows. Add stays disabled until both the
    // name and the token are non-empty.
    if (asksForAccount())
        shown.push_back({kAddButton, !name_.empty() && !token_.empty(), "Add Account"});
    else if (platform::FacebookClient::shared().isOpen())
        shown.push_back({kLogoutButton, true, "Log Out"});
    else
        shown.push_back({kLoginButton, true, "Log In"});
    return shown;
}

bool FacebookSettingsViewController::pressButton(const std::string& name) {
    auto& client = platform::FacebookClient::shared();
    // Each branch checks again the state its button was shown for, so a press that arrives after
    // the state changed (for example Log In after the client opened) falls through to false.
    if (name == kAddButton && asksForAccount() && !name_.empty() && !token_.empty()) {
        // name_ is kept, so whether the form comes back depends only on asksForAccount.
        client.setAccount(name_, token_);
        // The token now lives in the credential store only.
        token_.clear();
        setNeedsDisplay();
        return true;
    }
    // Log In is ignored while an account still has to be added.
    if (name == kLoginButton && !client.isOpen() && !asksForAccount()) {
        logIn();
        return true;
    }
    if (name == kLogoutButton && client.isOpen()) {
        client.close();
        setNeedsDisplay();
        return true;
    }
    if (name == kCloseButton) {
        // Dismisses this screen together with its navigation stack.
        dismissWithItsStack(*this);
        return true;
    }
    return false;
}

void FacebookSettingsViewController::logIn() {
    // The callback holds only a weak reference, so a screen closed during login is neither kept
    // alive nor redrawn.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::FacebookClient::shared().open(
        {"email", "user_likes"}, true, [weak](platform::FacebookClient::Outcome outcome) {
            using Outcome = platform::FacebookClient::Outcome;
            // The reader's own no (cancelled, permissions refused) needs no word.
            if (outcome == Outcome::Failed)
                ui::showOkAlert("Unknown Error", "Error. Please try again later.");
            // Redraws after every outcome, cancel included, so the buttons show whether the client
            // is now open.
            if (auto self = weak.lock())
                self->setNeedsDisplay();
        });
}

}  // namespace velmo
