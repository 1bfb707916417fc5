#include "bridge/QXBDefaultCommandSet.h"

#include "bridge/QXBDebugConsoleCommands.h"

namespace velmo {

QXBDefaultCommandSet::QXBDefaultCommandSet() {
    add<QXBDebugConsoleCommandLog>();
    add<QXBDebugConsoleCommandError>();
}

}  // namespace velmo
