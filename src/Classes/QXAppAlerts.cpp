/*
 * Decides from the downloaded app-alert configuration whether an alert is due, shows it, and acts
 * on the reader's answer. prepareAppAlert parses the configuration into fields and sets
 * alertType_; showAppAlert must follow it, since it consumes that type, records the showing in the
 * stored state and builds the alert. The stored preferences dictionary, tied to the alert's GUID,
 * keeps the last showing time, the repeat counter and whether the action was clicked across
 * launches. alertDismissed records a click and calls performAction, which opens a store link or a
 * store product sheet.
 */
#include "Classes/QXAppAlerts.h"

#include <cctype>
#include <cmath>

#include "platform/AppContext.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/ui/Alert.h"
#include "platform/ui/StoreProductViewController.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "qxkernel/Utility/QXConfigSections.h"
#include "qxkernel/Utility/QXUtility.h"
#include "qxkernel/Utility/VersionCompare.h"

namespace velmo {

namespace {

constexpr const char* kItemIdentifierPlaceholder = "__ID__";

double now() {
    return platform::mainLoop().now();
}

// "scheme:..." as an address has it: a letter, then letters, digits, "+",
// "-" or ".", then ":".
bool hasURLScheme(std::string_view text) {
    // "ab-c:d" passes at the ":", "1ab:" fails on its first character, "ab/c:" fails at the "/",
    // and "abc" with no ":" ends false.
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text.substr(1)) {
        if (c == ':')
            return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

}  // namespace

QXAppAlerts& QXAppAlerts::sharedInstance() {
    // Created by the factory only the first time this context is asked for it.
    return platform::AppContext::current().get<QXAppAlerts>(
        [] { return std::unique_ptr<QXAppAlerts>(new QXAppAlerts()); });
}

std::shared_ptr<ui::Alert> QXAppAlerts::alertView() const {
    // A held alert that is no longer visible counts as none.
    return alertView_ && alertView_->isVisible() ? alertView_ : nullptr;
}

std::optional<Dictionary> QXAppAlerts::storedState() {
    return platform::current().preferences().dictionaryForKey(prefs::kAppAlertState);
}

void QXAppAlerts::storeState(const Dictionary& state) {
    platform::current().preferences().setObject(prefs::kAppAlertState, Value(state));
}

// ---- Preparing ----

void QXAppAlerts::parse(const Dictionary& config) {
    const Value& info = config.get("InfoOptions");
    const Value& showing = config.get("ShowingOptions");
    // Missing keys read as empty strings or 0 and false, so a configuration without "GUID" is
    // never eligible.
    guid_ = config.get("GUID").stringOr("");
    title_ = info["Title"].stringOr("");
    message_ = info["Message"].stringOr("");
    actionToPerform_ = info["Action"].stringOr("");
    okCaption_ = info["Buttons"]["Ok"].stringOr("");
    cancelCaption_ = info["Buttons"]["Cancel"].stringOr("");
    itunesUrl_ = info["ItunesURL"].stringOr("");
    frequency_ = showing["Frequency"].intValue();
    limit_ = showing["Limit"].intValue();
    terminal_ = showing["Terminal"].boolValue();
    // Given as a number or a string; a number reads as its text.
    theNewAppVersion_ = showing["Versions"]["NewAppVersion"].stringValue();
}

int QXAppAlerts::prepareAppAlert() {
    alertType_ = kNone;
    auto config = QXConfigManager::dictionaryForKey(config::kAppAlert);
    if (!config)
        return alertType_;
    parse(*config);

    // Aimed at versions older than "NewAppVersion" ("4.1" is newer than
    // "4.0.9" and older than "4.10").
    const std::string bundleVersion = platform::current().bundle().infoString("CFBundleVersion");
    // An empty NewAppVersion targets every version; one equal to or older than the bundle version
    // rules the alert out.
    bool eligible = !guid_.empty() && (theNewAppVersion_.empty() ||
                                       compareVersionStrings(theNewAppVersion_, bundleVersion) > 0);
    if (!eligible)
        return alertType_;

    std::optional<Dictionary> state = storedState();
    // The state is replaced, so the last showing time, click and counter kept for an earlier GUID
    // are dropped.
    if (!state || state->get(kStateGUID).stringOr("") != guid_ || terminal_) {
        // A new message, or a terminal one: due now, with a fresh state.
        storeState(Dictionary{{kStateGUID, Value(guid_)},
                              {kStateTerminal, Value(terminal_)},
                              {kStateLimit, Value(limit_)}});
        alertType_ = terminal_ ? kTerminal : kOrdinary;
        return alertType_;
    }

    // With Frequency 0, a message already known is never shown again.
    if (frequency_ == 0)
        return alertType_;
    double lastShown = state->get(kStateLastShown).doubleValue();
    // Strictly more than Frequency must have passed: with Frequency 10, 10.7 floors to 10 and is
    // not due, while 11.2 floors to 11 and is.
    double elapsed = std::floor(now() - lastShown);
    if (elapsed <= static_cast<double>(frequency_))
        return alertType_;
    // Once the reader has pressed the action for this GUID, it is not offered again.
    if (state->get(kStateGUIDClicked).stringOr("") == guid_)
        return alertType_;
    const Value* counter = state->find(kStateCurrentLimit);
    // With Limit 2 the counter is stored as 0, 1 and 2 over three showings, and this check stops
    // the fourth; with no counter stored, the limit does not stop it.
    if (limit_ > 0 && counter && counter->intValue() >= limit_)
        return alertType_;
    alertType_ = kOrdinary;
    return alertType_;
}

// ---- Showing ----

bool QXAppAlerts::hasActionButton() const {
    return !okCaption_.empty() && !actionToPerform_.empty();
}

void QXAppAlerts::showAppAlert() {
    if (alertView_ && alertView_->isVisible()) {
        // Taken away as if its dismiss button were pressed: nothing follows.
        alertView_->onDismiss = nullptr;
        alertView_->dismiss(alertView_->cancelButtonIndex.value_or(-1));
    }
    alertView_.reset();
    if (alertType_ == kNone)
        return;
    bool ordinary = alertType_ == kOrdinary;
    // The type is consumed: a second showAppAlert without a new prepareAppAlert shows nothing.
    alertType_ = kNone;

    std::optional<Dictionary> previous = storedState();
    Dictionary state{{kStateGUID, Value(guid_)},
                     {kStateTerminal, Value(terminal_)},
                     {kStateLimit, Value(limit_)}};
    if (limit_ > 0) {
        const Value* counter = previous ? previous->find(kStateCurrentLimit) : nullptr;
        // 0 after the first showing, one more with each repeat: "Limit" n
        // allows n + 1 showings.
        state.set(kStateCurrentLimit, Value(counter ? counter->intValue() + 1 : 0));
    }
    // The showing time is stored before the alert appears, so the frequency counts from the
    // showing whether or not the reader answers.
    state.set(kStateLastShown, Value(now()));
    storeState(state);

    std::vector<std::string> buttons;
    std::optional<int> dismissIndex;
    // A terminal alert never gets the dismiss button and is shown even with no buttons; an
    // ordinary one with no buttons is not shown, though its showing is already recorded.
    if (ordinary && !cancelCaption_.empty()) {
        dismissIndex = 0;
        buttons.push_back(cancelCaption_);
    }
    if (hasActionButton())
        buttons.push_back(okCaption_);
    if (ordinary && buttons.empty())
        return;  // nothing the reader could press

    alertView_ = std::make_shared<ui::Alert>(title_, message_, buttons);
    alertView_->cancelButtonIndex = dismissIndex;
    int dismiss = dismissIndex.value_or(-1);
    // The callback holds only a weak handle to lifetime_, so a dismissal arriving after lifetime_
    // is released does nothing.
    std::weak_ptr<int> alive = lifetime_;
    alertView_->onDismiss = [this, alive, dismiss](int index) {
        if (!alive.expired())
            alertDismissed(index, dismiss);
    };
    alertView_->show();
}

// ---- The reader's answer ----

void QXAppAlerts::alertDismissed(int buttonIndex, int dismissIndex) {
    // A negative index (dismissed without a button) or the dismiss button records nothing; any
    // other button counts as the action.
    if (buttonIndex < 0 || buttonIndex == dismissIndex)
        return;
    // The stored state is updated rather than replaced, keeping the counter and the last showing
    // time.
    Dictionary state = storedState().value_or(Dictionary{});
    state.set(kStateGUIDClicked, Value(guid_));
    storeState(state);
    performAction();
}

void QXAppAlerts::performAction() {
    auto& platform = platform::current();
    // Action text with a scheme is treated as an address; anything else is taken as a store item
    // identifier.
    if (hasURLScheme(actionToPerform_)) {
        // The address comes from downloaded configuration: only what a browser
        // or the store opens.
        if (platform.appStore().isOpenableStoreLink(actionToPerform_))
            platform.openExternalURL(actionToPerform_);
        else
            platform::log("Application alert action not opened (scheme not allowed): " +
                          actionToPerform_);
        return;
    }
    // An item identifier: the store's product sheet, over the front screen.
    auto presenter = QXUtility::findDefaultViewController();
    if (!presenter) {
        platform::log("No screen to present the store sheet over");
        return;
    }
    std::string page;
    // With ItunesURL "store/__ID__" and action "123" the page is "store/123"; without the
    // placeholder the page stays empty.
    if (auto at = itunesUrl_.find(kItemIdentifierPlaceholder); at != std::string::npos) {
        page = itunesUrl_;
        page.replace(at, std::string_view(kItemIdentifierPlaceholder).size(), actionToPerform_);
    }
    auto sheet = std::make_shared<ui::StoreProductViewController>();
    sheet->loadProduct(actionToPerform_, page);
    presenter->presentViewController(sheet, true);
}

}  // namespace velmo
