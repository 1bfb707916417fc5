#include "viewer/BaseCommandSet.h"

#include "viewer/commands/BaseCommands.h"

namespace velmo {

BaseCommandSet::BaseCommandSet() {
    add<NativeUICommandGetURL>();
    add<NativeUICommandOpenInternalLink>();
    add<NativeUICommandPlayAudio>();
}

}  // namespace velmo
