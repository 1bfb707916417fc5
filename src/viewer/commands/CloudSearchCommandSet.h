#pragma once

// The search results' item reads, registered with the story screen's
// commands when the story screen class is first used.

#include "bridge/QXBCommandSet.h"

namespace velmo {

class CloudSearchCommandSet : public QXBCommandSet {
  public:
    CloudSearchCommandSet();
};

}  // namespace velmo
