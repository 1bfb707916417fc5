#include "viewer/AdCommandSet.h"

#include "viewer/commands/PhotoUploadCommands.h"

namespace velmo {

AdCommandSet::AdCommandSet() {
    add<MSSCommandChoosePhoto>();
    add<MSSCommandUploadPhoto>();
    add<MSSCommandStorePhoto>();
    add<MSSCommandUploadData>();
}

}  // namespace velmo
