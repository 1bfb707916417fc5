#pragma once

// The application's replacements for the bridge's Facebook and photo-upload
// commands, registered at start-up.

#include "bridge/QXBCommandSet.h"

namespace velmo {

class AdCommandSet : public QXBCommandSet {
  public:
    AdCommandSet();
};

}  // namespace velmo
