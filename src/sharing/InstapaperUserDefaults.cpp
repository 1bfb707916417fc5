#include "sharing/InstapaperUserDefaults.h"

#include "qxkernel/Utility/PreferenceKeys.h"
#include "platform/Platform.h"

namespace velmo {

void InstapaperUserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kInstapaperUsername), Value("")},
                   {std::string(prefs::kInstapaperPassword), Value("")}});
}

std::string InstapaperUserDefaults::instapaperUsername() {
    return platform::current().preferences().stringForKey(prefs::kInstapaperUsername).value_or("");
}

void InstapaperUserDefaults::setInstapaperUsername(const std::string& name) {
    platform::current().preferences().setObject(prefs::kInstapaperUsername, Value(name));
}

}  // namespace velmo
