/*
 * Reads and writes the reader's own mail address in the platform preferences, under
 * prefs::kEmailMeAddress.
 */
#include "sharing/EmailMeUserDefaults.h"

#include "platform/Platform.h"
#include "qxkernel/Utility/PreferenceKeys.h"

namespace velmo {

void EmailMeUserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kEmailMeAddress), Value("")}});
}

bool EmailMeUserDefaults::isLoggedIn() {
    return !emailMeAddress().empty();
}

std::string EmailMeUserDefaults::emailMeAddress() {
    // A missing value reads as empty, so isLoggedIn stays false until an address is stored.
    return platform::current().preferences().stringForKey(prefs::kEmailMeAddress).value_or("");
}

void EmailMeUserDefaults::setEmailMeAddress(const std::string& address) {
    platform::current().preferences().setObject(prefs::kEmailMeAddress, Value(address));
}

}  // namespace velmo
