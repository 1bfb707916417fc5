/*
 * Fills a bridge command set with fourteen commands: ten Facebook commands covering sharing,
 * permissions, data, comments, likes and actions, and four for choosing, uploading and storing
 * photos and uploading data.
 */
#include "viewer/AdCommandSet.h"

#include "viewer/commands/OneTouchFacebookCommands.h"
#include "viewer/commands/PhotoUploadCommands.h"

namespace velmo {

AdCommandSet::AdCommandSet() {
    add<OTSCommandFacebookShare>();
    add<OTSCommandFacebookSharePhoto>();
    add<OTSCommandFacebookRequestReadPermissions>();
    add<OTSCommandFacebookRequestData>();
    add<OTSCommandFacebookRequestComments>();
    add<OTSCommandFacebookRequestLikes>();
    add<OTSCommandFacebookPublishAction>();
    add<OTSCommandFacebookCreateComment>();
    add<OTSCommandFacebookCreateInternalLike>();
    add<OTSCommandFacebookHasUserLiked>();
    add<MSSCommandChoosePhoto>();
    add<MSSCommandUploadPhoto>();
    add<MSSCommandStorePhoto>();
    add<MSSCommandUploadData>();
}

}  // namespace velmo
