#pragma once

// The application's general page commands, registered at start-up.
// (The commands themselves come later.)

#include "bridge/QXBCommandSet.h"

namespace velmo {

class BaseCommandSet : public QXBCommandSet {};

}  // namespace velmo
