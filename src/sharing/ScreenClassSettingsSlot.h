#pragma once

// The definition of screenClassSettings<Tag>() (SettingsScreenClasses.h), for
// the files of the screen classes.

#include "platform/AppContext.h"
#include "sharing/SettingsScreenClasses.h"

namespace velmo {

template <class Tag>
ScreenClassSettings& screenClassSettings(const std::string& defaultClassName) {
    struct Slot {
        ScreenClassSettings settings;
        bool initialised = false;
    };
    auto& slot = platform::AppContext::current().get<Slot>();
    if (!slot.initialised) {
        slot.settings.className = defaultClassName;
        slot.initialised = true;
    }
    return slot.settings;
}

}  // namespace velmo
