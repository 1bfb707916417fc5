/*
 * Keeps the Pocket user name in the preferences and the password in the credential store under its
 * preference key. Every call reads or writes the store directly, and nothing is cached here.
 */
#include "sharing/PocketUserDefaults.h"

#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "sharing/StoredPassword.h"

namespace velmo {

void PocketUserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kReadItLaterUsername), Value("")},
                   {std::string(prefs::kReadItLaterPassword), Value("")}});
    // Runs with every registration, so a password still held in the preferences is taken into the
    // credential store.
    storedpassword::moveOutOfPreferences(prefs::kReadItLaterPassword);
}

bool PocketUserDefaults::isLoggedIn() {
    // Both values are needed, so a stored name with an empty password is logged out.
    return !readItLaterUsername().empty() && !readItLaterPassword().empty();
}

std::string PocketUserDefaults::readItLaterUsername() {
    // A missing name reads as empty.
    return platform::current().preferences().stringForKey(prefs::kReadItLaterUsername).value_or("");
}

void PocketUserDefaults::setReadItLaterUsername(const std::string& name) {
    platform::current().preferences().setObject(prefs::kReadItLaterUsername, Value(name));
}

std::string PocketUserDefaults::readItLaterPassword() {
    return storedpassword::get(prefs::kReadItLaterPassword);
}

void PocketUserDefaults::setReadItLaterPassword(const std::string& password) {
    storedpassword::set(prefs::kReadItLaterPassword, password);
}

}  // namespace velmo
