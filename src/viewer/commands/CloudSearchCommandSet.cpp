/*
 * Registers the search results' two item reads, getItem and getItemByDigest, in one command set.
 */
#include "viewer/commands/CloudSearchCommandSet.h"

#include "viewer/commands/CloudSearchCommands.h"

namespace velmo {

CloudSearchCommandSet::CloudSearchCommandSet() {
    add<CloudSearchCommandGetItem>();
    add<CloudSearchCommandGetItemByDigest>();
}

}  // namespace velmo
