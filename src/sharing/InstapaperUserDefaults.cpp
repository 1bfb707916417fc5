/*
 * Keeps the Instapaper user name in the preferences and the password in the credential store under
 * its preference key. Every call reads or writes the store directly, and nothing is cached here.
 */
#include "sharing/InstapaperUserDefaults.h"

#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"
#include "sharing/StoredPassword.h"

namespace velmo {

void InstapaperUserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kInstapaperUsername), Value("")},
                   {std::string(prefs::kInstapaperPassword), Value("")}});
    // Runs with every registration, so a password still held in the preferences is taken into the
    // credential store.
    storedpassword::moveOutOfPreferences(prefs::kInstapaperPassword);
}

bool InstapaperUserDefaults::isLoggedIn() {
    // Only the user name counts, so an empty password is still logged in, unlike Pocket.
    return !instapaperUsername().empty();
}

std::string InstapaperUserDefaults::instapaperUsername() {
    // A missing name reads as empty, which means logged out.
    return platform::current().preferences().stringForKey(prefs::kInstapaperUsername).value_or("");
}

void InstapaperUserDefaults::setInstapaperUsername(const std::string& name) {
    platform::current().preferences().setObject(prefs::kInstapaperUsername, Value(name));
}

std::string InstapaperUserDefaults::instapaperPassword() {
    return storedpassword::get(prefs::kInstapaperPassword);
}

void InstapaperUserDefaults::setInstapaperPassword(const std::string& password) {
    storedpassword::set(prefs::kInstapaperPassword, password);
}

}  // namespace velmo
