#include "sharing/PocketUserDefaults.h"

#include "qxkernel/Utility/PreferenceKeys.h"
#include "platform/Platform.h"

namespace velmo {

void PocketUserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kReadItLaterUsername), Value("")},
                   {std::string(prefs::kReadItLaterPassword), Value("")}});
}

std::string PocketUserDefaults::readItLaterUsername() {
    return platform::current().preferences().stringForKey(prefs::kReadItLaterUsername).value_or("");
}

void PocketUserDefaults::setReadItLaterUsername(const std::string& name) {
    platform::current().preferences().setObject(prefs::kReadItLaterUsername, Value(name));
}

}  // namespace velmo
