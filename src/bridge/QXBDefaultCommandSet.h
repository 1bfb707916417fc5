#pragma once

// The bridge's own commands, registered by QXB::initialize(). Families whose
// classes are not built yet register themselves under their names when they
// are (native UI, one-touch social, photo upload, ad windows, passes).

#include "bridge/QXBCommandSet.h"

namespace velmo {

class QXBDefaultCommandSet : public QXBCommandSet {
  public:
    QXBDefaultCommandSet();
};

}  // namespace velmo
