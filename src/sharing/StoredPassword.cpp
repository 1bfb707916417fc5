/*
 * Reads and writes passwords in the platform's credential store, logging a write the store
 * refuses, and moves a password held in the preferences into it.
 */
#include "sharing/StoredPassword.h"

#include "platform/Log.h"
#include "platform/Platform.h"

namespace velmo::storedpassword {

std::string get(std::string_view key) {
    return platform::current().credentials().secret(key).value_or("");
}

void set(std::string_view key, const std::string& password) {
    auto& store = platform::current().credentials();
    if (!store.setSecret(key, password))
        platform::log("credentials: could not keep \"" + std::string(key) + "\" in the " +
                      store.kind() + " store");
}

void moveOutOfPreferences(std::string_view key) {
    auto& preferences = platform::current().preferences();
    if (!preferences.hasStoredValue(key))
        return;
    std::string old = preferences.stringForKey(key).value_or("");
    // A password already in the store wins; the preference value is copied only when the store has
    // none.
    if (!old.empty() && get(key).empty())
        set(key, old);
    // The preference entry is removed even when it was empty or not copied.
    preferences.removeObjectForKey(key);
}

}  // namespace velmo::storedpassword
