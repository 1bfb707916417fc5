/*
 * Runs the log-in screen shared by the read-later services, keeping its state in five fields
 * (log-in view, check in flight, user name, password, focused field) from which buttons() and
 * formState() are rebuilt after each setNeedsDisplay. pressButton acts only on buttons that
 * buttons() currently shows as enabled, and each one leads to close, login or logout. login marks
 * a check in flight, shows a panel and, after a short delay, sends the service's check request.
 * checkFinished then either stores the typed account or asks for it again. Deferred callbacks hold
 * only weak references, so a screen that is already gone ignores late answers.
 */
#include "sharing/ReadLaterSettingsViewController.h"

#include "Classes/Database/ApplicationServices.h"
#include "platform/MainThread.h"
#include "platform/Platform.h"
#include "platform/ui/NavigationController.h"
#include "sharing/ScreenDismissal.h"
#include "sharing/SharingMetrics.h"

namespace velmo {
namespace {

// Gives the spinner a turn on screen before the request goes.
constexpr double kRequestDelaySeconds = 0.01;

// Without application services the connection is taken to be present; only a status of 0 counts as
// offline.
bool hasInternetConnection() {
    auto application = ApplicationServices::shared();
    return !application || application->internetConnectionStatus() != 0;
}

}  // namespace

ReadLaterSettingsViewController::ReadLaterSettingsViewController(
    std::unique_ptr<ReadLaterService> service)
    : service_(std::move(service)) {
    // service_ is dereferenced at once, so a null service cannot be passed in.
    title = service_->name();
}

void ReadLaterSettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The starting view comes from the service's stored state; the stored password is never loaded
    // into the field.
    loggedInView_ = service_->isLoggedIn();
    if (loggedInView_)
        username_ = service_->storedAccount().username;
    // In the logged-in view nothing has focus; otherwise the user name field does.
    focused_ = loggedInView_ ? "" : kUsernameField;
}

void ReadLaterSettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    record("/" + service_->name());
}

// ---- What the reader sees ----

std::vector<ui::ButtonInfo> ReadLaterSettingsViewController::buttons() const {
    std::vector<ui::ButtonInfo> shown;
    auto nav = navigationController();
    // Close appears only when this screen is the root of its navigation stack, as with a screen
    // put into one by stackWith; a screen pushed deeper gets none.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this)
        shown.push_back({kCloseButton, true, "Close"});
    if (loggedInView_)
        shown.push_back({kLogoutButton, !checking_, "Log Out"});
    else
        shown.push_back({kLoginButton, loginEnabled(), "Log In"});
    return shown;
}

ui::FormState ReadLaterSettingsViewController::formState() const {
    ui::FormState state;
    state.focusedField = focused_;
    if (loggedInView_) {
        // Shows the stored user name, not the field's value, so it matches what the service holds.
        state.notes.push_back("Logged in as " + service_->storedAccount().username);
        return state;
    }
    state.fields.push_back({kUsernameField, "User name", username_, false});
    state.fields.push_back({kPasswordField, "Password", password_, true});
    return state;
}

bool ReadLaterSettingsViewController::setFieldValue(const std::string& name,
                                                    const std::string& value) {
    VELMO_ASSERT_MAIN_THREAD();
    // The fields cannot be edited in the logged-in view, and false tells the caller the value was
    // not taken.
    if (loggedInView_)
        return false;
    if (name == kUsernameField)
        username_ = value;
    else if (name == kPasswordField)
        password_ = value;
    else
        return false;
    focused_ = name;
    setNeedsDisplay();
    return true;
}

void ReadLaterSettingsViewController::fieldReturned(const std::string& name) {
    // Return in the user name goes on to the password; in the password it
    // closes the keyboard.
    focused_ = name == kUsernameField ? kPasswordField : "";
    setNeedsDisplay();
}

bool ReadLaterSettingsViewController::loginEnabled() const {
    if (checking_ || username_.empty())
        return false;
    // A password is required only when the service asks for one: user name "a" with an empty
    // password enables Log In only if needsPassword() is false.
    return !service_->needsPassword() || !password_.empty();
}

bool ReadLaterSettingsViewController::pressButton(const std::string& name) {
    VELMO_ASSERT_MAIN_THREAD();
    // Going through buttons() means a hidden or disabled button returns false, for example
    // "logout" while logged out or "login" while a check runs.
    for (const auto& button : buttons()) {
        if (button.name != name || !button.enabled)
            continue;
        if (name == kCloseButton)
            close();
        else if (name == kLoginButton)
            login();
        else if (name == kLogoutButton)
            logout();
        return true;
    }
    return false;
}

// ---- Acts ----

void ReadLaterSettingsViewController::close() {
    // Dismissal may drop the last owner of the screen; this reference keeps it alive for the
    // delegate call that follows.
    auto keep = shared_from_this();
    dismissWithItsStack(*this);
    if (auto listener = delegate())
        listener->settingsUserDidCancel(*this);
}

void ReadLaterSettingsViewController::login() {
    // Offline, only the alert is shown: checking_ stays false and no request goes.
    if (!hasInternetConnection()) {
        auto alert = std::make_shared<ui::Alert>("Network Unavailable",
                                                 "You must have connectivity to use this feature.",
                                                 std::vector<std::string>{"Close"});
        alert->cancelButtonIndex = 0;
        alert->show();
        return;
    }
    record("/" + service_->name() + "/Login");
    // An empty focus closes the keyboard, the same convention fieldReturned uses.
    focused_.clear();
    checking_ = true;
    showPanel({"Verifying...", true});
    // Copied now because the fields stay editable during the check; the copy is what gets checked
    // and later stored.
    readlater::Account typed{username_, password_};
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::mainLoop().schedule(kRequestDelaySeconds, [weak, typed] {
        auto screen = std::static_pointer_cast<ReadLaterSettingsViewController>(weak.lock());
        if (!screen)
            return;
        double now = platform::mainLoop().now();
        // checkPath may give none (Pocket without its configured key), and that none goes to send
        // as it is.
        screen->service_->send(
            ReadLaterService::Request::Check, screen->service_->checkPath(typed, now),
            [weak, typed](bool succeeded) {
                if (auto alive =
                        std::static_pointer_cast<ReadLaterSettingsViewController>(weak.lock()))
                    alive->checkFinished(typed, succeeded);
            });
    });
}

void ReadLaterSettingsViewController::checkFinished(const readlater::Account& typed,
                                                    bool succeeded) {
    // Cleared before either branch so that the buttons are enabled again whatever the outcome.
    checking_ = false;
    hidePanel();
    const std::string& name = service_->name();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (!succeeded) {
        record("/" + name + "/Login/Fail");
        // On failure the typed values stay in the fields; focus returns to the user name only
        // after the alert is dismissed, and only if the screen still exists.
        ui::showOkAlert(
            name,
            "Unable to log in to " + name + ".\nPlease enter your user name\nand password again.",
            [weak] {
                auto screen =
                    std::static_pointer_cast<ReadLaterSettingsViewController>(weak.lock());
                if (!screen)
                    return;
                screen->focused_ = kUsernameField;
                screen->setNeedsDisplay();
            });
        setNeedsDisplay();
        return;
    }
    record("/" + name + "/Login/Succeed");
    // Stores the copy taken when the check started, not whatever the fields hold now.
    service_->storeAccount(typed);
    loggedInView_ = true;
    // The password is dropped from memory, while username_ keeps the name.
    password_.clear();
    setNeedsDisplay();
    // The delegate learns of the log-in only after the success alert closes, and only if the
    // screen is still alive.
    ui::showOkAlert(name, name + " login successful.", [weak] {
        auto screen = std::static_pointer_cast<ReadLaterSettingsViewController>(weak.lock());
        if (!screen)
            return;
        if (auto listener = screen->delegate())
            listener->settingsUserDidLogin(*screen);
    });
}

void ReadLaterSettingsViewController::logout() {
    record("/" + service_->name() + "/Logout");
    // An empty account overwrites both stored values.
    service_->storeAccount({});
    username_.clear();
    password_.clear();
    loggedInView_ = false;
    focused_ = kUsernameField;
    setNeedsDisplay();
    if (auto listener = delegate())
        listener->settingsUserDidLogout(*this);
}

void ReadLaterSettingsViewController::record(const std::string& path) const {
    // The path is the subclass's class-wide prefix followed by "/<service name>" plus the step,
    // for example "/<name>/Login/Fail".
    sharingmetrics::record(metricsBasePath() + path);
}

}  // namespace velmo
