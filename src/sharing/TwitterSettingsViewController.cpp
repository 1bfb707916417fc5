/*
 * Drives the Twitter settings screen from the platform's account store. refresh reads two facts
 * into state_: whether accounts exist and whether access is granted. formState and buttons then
 * build the screen's notes, fields and buttons from state_ alone. refresh runs before each
 * appearance and, through an observer registered in viewDidLoad, when the application returns to
 * the foreground. Input arrives through setFieldValue, which fills the three credential fields,
 * and pressButton, which adds the account, asks for access or dismisses the screen.
 */
#include "sharing/TwitterSettingsViewController.h"

#include "Classes/Database/ApplicationServices.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/TwitterAccounts.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "sharing/ScreenDismissal.h"
#include "sharing/SettingsScreenClasses.h"
#include "sharing/SharingMetrics.h"
#include "sharing/TwitterManager.h"

namespace velmo {

// A missing Twitter config section leaves the title shown; only a HeaderTitleHidden value that
// reads true suppresses it.
TwitterSettingsViewController::TwitterSettingsViewController() {
    auto section = QXConfigManager::dictionaryForKey(config::kTwitter);
    bool hidden = section && section->get("HeaderTitleHidden").boolValue();
    if (!hidden)
        title = "Twitter";
}

// Registers this class's factory under kClassName and then builds whatever class screenClassName()
// names, so a screen of this class can be built when no other class was set.
std::shared_ptr<ui::ViewController> TwitterSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<TwitterSettingsViewController>(); });
    return SettingsScreenClasses::make(screenClassName());
}

void TwitterSettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto& center = platform::current().notifications();
    // The observer captures only a weak reference, so a foreground notification that arrives after
    // the screen is gone does nothing.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    foregroundObserver_ = platform::ObserverRegistration(
        center, center.addObserver(
                    kApplicationWillEnterForegroundNotification, nullptr,
                    [weak](const platform::Notification&) {
                        // The pointer came from this object's own weak_from_this, so the static
                        // cast to this class is sound.
                        if (auto self = std::static_pointer_cast<TwitterSettingsViewController>(
                                weak.lock()))
                            self->refresh();
                    }));
}

void TwitterSettingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Accounts and access can change while the screen is hidden, so the state is read again before
    // every appearance.
    refresh();
}

void TwitterSettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    sharingmetrics::record(classMetricsBasePath() + "/Twitter");
}

bool TwitterSettingsViewController::deviceHasAccount() const {
    return !platform::current().twitterAccounts().accounts().empty();
}

// Worked case: the device has accounts but accessGranted() is false, so the state becomes
// NeedsAccess. When the state is unchanged it returns early and skips the redraw; because state_
// starts as NoAccount, a first refresh on a device without accounts redraws nothing.
void TwitterSettingsViewController::refresh() {
    VELMO_ASSERT_MAIN_THREAD();
    State now = State::NoAccount;
    if (deviceHasAccount())
        now = platform::current().twitterAccounts().accessGranted() ? State::LoggedIn
                                                                    : State::NeedsAccess;
    if (now == state_)
        return;
    state_ = now;
    setNeedsDisplay();
}

// Fields appear only in the no-account state on devices that add accounts in settings; the token
// and secret entries carry a true fourth member. In LoggedIn with no current user name, the form
// is empty.
ui::FormState TwitterSettingsViewController::formState() const {
    ui::FormState form;
    switch (state_) {
        case State::NoAccount:
            form.notes.push_back(kNoAccountText);
            if (addsAccountHere())
                form.fields = {{"username", "Account name", username_},
                               {"token", "Access token", token_, true},
                               {"tokenSecret", "Token secret", tokenSecret_, true}};
            break;
        case State::NeedsAccess:
            form.notes.push_back(kGrantText);
            break;
        case State::LoggedIn:
            if (auto name = TwitterManager::getCurrentUserName())
                form.notes.push_back("Logged in as @" + *name);
            break;
    }
    return form;
}

std::vector<ui::ButtonInfo> TwitterSettingsViewController::buttons() const {
    std::vector<ui::ButtonInfo> shown;
    auto nav = navigationController();
    // Close is offered only when this screen is the first controller in its navigation stack.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this)
        shown.push_back({kCloseButton, true, "Close"});
    if (state_ == State::NeedsAccess)
        shown.push_back({kGrantButton, true, "Grant Access"});
    // Add Account is listed but disabled until all three fields are non-empty.
    if (state_ == State::NoAccount && addsAccountHere())
        shown.push_back({kAddButton, !username_.empty() && !token_.empty() && !tokenSecret_.empty(),
                         "Add Account"});
    return shown;
}

bool TwitterSettingsViewController::setFieldValue(const std::string& name,
                                                  const std::string& value) {
    // Edits outside the add-account form are rejected, so values that are not shown cannot be
    // changed.
    if (state_ != State::NoAccount || !addsAccountHere())
        return false;
    if (name == "username")
        username_ = value.starts_with('@') ? value.substr(1) : value;
    else if (name == "token")
        token_ = value;
    else if (name == "tokenSecret")
        tokenSecret_ = value;
    else
        return false;
    // Redrawing here lets the Add Account button's enabled flag follow the fields as they fill.
    setNeedsDisplay();
    return true;
}

bool TwitterSettingsViewController::addsAccountHere() const {
    return platform::current().device().addsAccountsInSettings;
}

void TwitterSettingsViewController::addAccount() {
    auto& accounts = platform::current().twitterAccounts();
    // The identifier comes from the account count plus one; with two accounts stored, the new one
    // is "twitter-3".
    const std::string identifier = "twitter-" + std::to_string(accounts.accounts().size() + 1);
    accounts.addAccount({identifier, username_}, token_, tokenSecret_);
    // The secrets now live in the credential store only.
    token_.clear();
    tokenSecret_.clear();
    // Once the store holds the account, refresh moves the screen out of NoAccount; username_ is
    // kept.
    refresh();
}

bool TwitterSettingsViewController::pressButton(const std::string& name) {
    if (name == kGrantButton && state_ == State::NeedsAccess) {
        grantAccess();
        return true;
    }
    // These repeat the checks buttons() uses, so a press on a hidden or disabled Add Account
    // button does nothing.
    if (name == kAddButton && state_ == State::NoAccount && addsAccountHere() &&
        !username_.empty() && !token_.empty() && !tokenSecret_.empty()) {
        addAccount();
        return true;
    }
    if (name == kCloseButton) {
        // Close is accepted in any state.
        dismissWithItsStack(*this);
        return true;
    }
    return false;
}

void TwitterSettingsViewController::grantAccess() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // A refusal alert shows even if the screen has closed; only the refresh needs the screen
    // alive.
    platform::current().twitterAccounts().requestAccess([weak](bool granted, int /*error*/) {
        auto self = std::static_pointer_cast<TwitterSettingsViewController>(weak.lock());
        if (!granted)
            ui::showOkAlert(TwitterManager::kRefusedTitle, TwitterManager::kRefusedMessage);
        if (self)
            self->refresh();
    });
}

}  // namespace velmo
