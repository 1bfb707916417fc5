/*
 * Fills the story screen's command set with every command class the page may call, each registered
 * through add.
 */
#include "viewer/commands/MWCommandSet.h"

#include "viewer/commands/AdCommands.h"
#include "viewer/commands/CacheCommands.h"
#include "viewer/commands/DataCommands.h"
#include "viewer/commands/FormatCommandFormatDate.h"
#include "viewer/commands/NativeUICommands.h"
#include "viewer/commands/SavedItemCommands.h"

namespace velmo {

// Twenty-five commands are added: two ad commands, four cache, five data, one format, nine native
// UI and four saved-item commands.
MWCommandSet::MWCommandSet() {
    add<AdCommandGetAdConfig>();
    add<AdCommandOpenAdLink>();
    add<CacheCommandHasKey>();
    add<CacheCommandLoad>();
    add<CacheCommandRemove>();
    add<CacheCommandSave>();
    add<DataCommandGetItem>();
    add<DataCommandGetItemByAppUniqueKey>();
    add<DataCommandGetItemByDigest>();
    add<DataCommandGetItemsByTag>();
    add<DataCommandGetRootItem>();
    add<FormatCommandFormatDate>();
    // The native UI group includes openAppGallery, which builds its screen from the class name set
    // through NativeUICommandOpenAppGallery::setViewControllerClassName.
    add<NativeUICommandBack>();
    add<NativeUICommandMetric>();
    add<NativeUICommandNavigateTo>();
    add<NativeUICommandOpenAppGallery>();
    add<NativeUICommandSave>();
    add<NativeUICommandShare>();
    add<NativeUICommandShareWithDetails>();
    add<NativeUICommandShowPhoto>();
    add<NativeUICommandViewUpdated>();
    add<SavedItemCommandGetSavedItems>();
    add<SavedItemCommandRemoveSavedItem>();
    add<SavedItemCommandSaveItem>();
    add<SavedItemCommandIsSavedItem>();
}

}  // namespace velmo
