#include "bridge/QXBDefaultCommandSet.h"

#include "bridge/QXBAdCommands.h"
#include "bridge/QXBDebugConsoleCommands.h"

namespace velmo {

QXBDefaultCommandSet::QXBDefaultCommandSet() {
    add<QXBDebugConsoleCommandLog>();
    add<QXBDebugConsoleCommandError>();
    add<QXBAdCommandOpen>();
    add<QXBAdCommandClose>();
    add<QXBAdCommandGetOrientationProperties>();
    add<QXBAdCommandSetOrientationProperties>();
}

}  // namespace velmo
