#pragma once

// Whether the desktop asks applications for a light or a dark look: the
// settings portal's colour scheme when the session bus offers one, else
// GTK's own dark-theme setting (and a theme named "...-dark").

#include "platform/Device.h"

namespace velmo::platform {

// Asked once, at start; GTK must be initialised.
Appearance desktopAppearance();

}  // namespace velmo::platform
