#pragma once

// The story screen's commands: content reads, the page cache, saved items,
// date formatting and the screen's own actions. Registered when the story
// screen class is first used. (The ad and media commands of the set join it
// when they are built.)

#include "bridge/QXBCommandSet.h"

namespace velmo {

class MWCommandSet : public QXBCommandSet {
  public:
    MWCommandSet();
};

}  // namespace velmo
