/*
 * Runs the mail-to-me address screen: the field starts from the stored address, buttons() decides
 * which of Close and Save exist, and pressButton acts only on a button that buttons() lists at
 * that moment. Save checks the text, stores it through EmailMeUserDefaults and tells the delegate.
 * Close dismisses the screen with its stack and tells the delegate of the cancel.
 */
#include "sharing/EmailMeSettingsViewController.h"

#include <regex>

#include "platform/MainThread.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "sharing/EmailMeUserDefaults.h"
#include "sharing/ScreenDismissal.h"
#include "sharing/SharingMetrics.h"

namespace velmo {

EmailMeSettingsViewController::EmailMeSettingsViewController() {
    title = "Email Me";
}

bool EmailMeSettingsViewController::isValidAddress(const std::string& text) {
    static const std::regex kAddress("^[a-z0-9._%-]+@[a-z0-9.-]+\\.[a-z]{2,4}$",
                                     std::regex::icase | std::regex::ECMAScript);
    return std::regex_search(text, kAddress);
}

// Registers this class's factory under kClassName, then builds whatever class screenClassName()
// names. The result is null when that screen is not an EmailMeSettingsViewController.
std::shared_ptr<EmailMeSettingsViewController> EmailMeSettingsViewController::make() {
    SettingsScreenClasses::registerClass(
        kClassName, [] { return std::make_shared<EmailMeSettingsViewController>(); });
    return std::dynamic_pointer_cast<EmailMeSettingsViewController>(
        SettingsScreenClasses::make(screenClassName()));
}

void EmailMeSettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    address_ = EmailMeUserDefaults::emailMeAddress();
}

void EmailMeSettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    sharingmetrics::record(classMetricsBasePath() + "/EmailMe");
}

bool EmailMeSettingsViewController::saveShown() const {
    return !address_.empty() && address_ != EmailMeUserDefaults::emailMeAddress();
}

std::vector<ui::ButtonInfo> EmailMeSettingsViewController::buttons() const {
    std::vector<ui::ButtonInfo> shown;
    auto nav = navigationController();
    // Close appears only when this screen is the root of its navigation stack.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this)
        shown.push_back({kCloseButton, true, "Close"});
    if (saveShown())
        shown.push_back({kSaveButton, true, "Save"});
    return shown;
}

ui::FormState EmailMeSettingsViewController::formState() const {
    ui::FormState state;
    state.fields.push_back({kAddressField, "Email address", address_, false});
    state.focusedField = kAddressField;
    return state;
}

bool EmailMeSettingsViewController::setFieldValue(const std::string& name,
                                                  const std::string& value) {
    VELMO_ASSERT_MAIN_THREAD();
    if (name != kAddressField)
        return false;
    address_ = value;
    setNeedsDisplay();
    return true;
}

bool EmailMeSettingsViewController::pressButton(const std::string& name) {
    VELMO_ASSERT_MAIN_THREAD();
    // Only buttons that buttons() lists right now can be pressed: pressing Save while the field
    // equals the stored address returns false.
    for (const auto& button : buttons()) {
        if (button.name != name)
            continue;
        if (name == kSaveButton) {
            save();
        } else {
            // Holds a strong reference so the screen outlives its own dismissal until the delegate
            // has been told.
            auto keep = shared_from_this();
            dismissWithItsStack(*this);
            if (auto listener = delegate_.lock())
                listener->emailMeSettingsUserDidCancel(*this);
        }
        return true;
    }
    return false;
}

void EmailMeSettingsViewController::save() {
    // An invalid address leaves both the stored address and the delegate untouched.
    if (!isValidAddress(address_)) {
        ui::showOkAlert("", kInvalidAddressMessage);
        return;
    }
    sharingmetrics::record(classMetricsBasePath() + "/EmailMe/Save");
    EmailMeUserDefaults::setEmailMeAddress(address_);
    // Once the address is stored, saveShown() turns false and the next buttons() drops Save.
    setNeedsDisplay();
    if (auto listener = delegate_.lock())
        listener->emailMeSettingsUserDidSave(*this);
}

}  // namespace velmo
