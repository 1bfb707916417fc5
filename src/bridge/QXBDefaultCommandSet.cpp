/*
 * Builds the bridge's built-in command set: the constructor hands each command class to the base
 * set's add template, covering the debug console, ad window, native UI, calendar, store, pass and
 * Twitter commands.
 */
#include "bridge/QXBDefaultCommandSet.h"

#include "bridge/QXBAdCommands.h"
#include "bridge/QXBDebugConsoleCommands.h"
#include "bridge/QXBNativeUICommandCreateCalendarEvent.h"
#include "bridge/QXBNativeUICommandLaunchAppOrViewInStore.h"
#include "bridge/QXBNativeUICommands.h"
#include "bridge/QXBOTSCommandsTwitter.h"
#include "bridge/QXBPassbookCommandAddPass.h"

namespace velmo {

// Every instance gets the same eighteen classes in the order listed. Putting a command into the
// defaults takes one line here and its header above.
QXBDefaultCommandSet::QXBDefaultCommandSet() {
    add<QXBDebugConsoleCommandLog>();
    add<QXBDebugConsoleCommandError>();
    add<QXBAdCommandOpen>();
    add<QXBAdCommandClose>();
    add<QXBAdCommandGetOrientationProperties>();
    add<QXBAdCommandSetOrientationProperties>();
    add<QXBNativeUICommandShowDialog>();
    add<QXBNativeUICommandOpenExternalLink>();
    add<QXBNativeUICommandSendEmail>();
    add<QXBNativeUICommandSendSMS>();
    add<QXBNativeUICommandGetURL>();
    add<QXBNativeUICommandCreateCalendarEvent>();
    add<QXBNativeUICommandLaunchAppOrViewInStore>();
    add<QXBPassbookCommandAddPass>();
    add<QXBOTSCommandTwitterDoesUserFollow>();
    add<QXBOTSCommandTwitterFollow>();
    add<QXBOTSCommandTwitterUnfollow>();
    add<QXBOTSCommandTwitterTweet>();
}

}  // namespace velmo
