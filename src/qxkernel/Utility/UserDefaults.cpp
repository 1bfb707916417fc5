/*
 * Reads and writes the stored last topic index through the platform preferences, and registers 0
 * as its fallback so that a read before any write gets 0.
 */
#include "qxkernel/Utility/UserDefaults.h"

#include <string>

#include "qxkernel/Utility/PreferenceKeys.h"
#include "platform/Platform.h"

namespace velmo {

void UserDefaults::registerDefaultValues() {
    platform::current().preferences().registerDefaults(
        Dictionary{{std::string(prefs::kLastTopicIndex), Value(0)}});
}

std::int64_t UserDefaults::lastTopicIndex() {
    return platform::current().preferences().integerForKey(prefs::kLastTopicIndex);
}

void UserDefaults::setLastTopicIndex(std::int64_t index) {
    platform::current().preferences().setObject(prefs::kLastTopicIndex,
                                                Value(static_cast<long long>(index)));
}

}  // namespace velmo
