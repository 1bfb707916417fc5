#pragma once

// The headless screen host: renders nothing, so it is the screen record
// alone. Tests and the headless runner look at and act on what is on screen
// through it (ui::ScreenRecord). Main thread only.

#include "platform/ui/ScreenRecord.h"

namespace velmo::platform {

class HeadlessScreenHost : public ui::ScreenRecord {
  public:
    using ui::ScreenRecord::ScreenRecord;
};

}  // namespace velmo::platform
