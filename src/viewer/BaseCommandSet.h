#pragma once

// The application's general page commands, registered at start-up: its own
// URL fetch (over the bridge's), internal links, audio and video.

#include "bridge/QXBCommandSet.h"

namespace velmo {

class BaseCommandSet : public QXBCommandSet {
  public:
    BaseCommandSet();
};

}  // namespace velmo
