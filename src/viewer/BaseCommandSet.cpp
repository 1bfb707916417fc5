/*
 * Fills a bridge command set with four page commands: URL fetch, internal links, audio playback
 * and video playback.
 */
#include "viewer/BaseCommandSet.h"

#include "media/QXBNativeUICommandPlayVideo.h"
#include "viewer/commands/BaseCommands.h"

namespace velmo {

BaseCommandSet::BaseCommandSet() {
    add<NativeUICommandGetURL>();
    add<NativeUICommandOpenInternalLink>();
    add<NativeUICommandPlayAudio>();
    add<QXBNativeUICommandPlayVideo>();
}

}  // namespace velmo
