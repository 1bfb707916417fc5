#pragma once

// The search results' forms of the item reads: the same as
// "DataCommand.getItem" and "DataCommand.getItemByDigest", answered from the
// data source of the screen that shows the results (a search data source).

#include <string>

#include "viewer/commands/DataCommands.h"

namespace velmo {

class CloudSearchCommandGetItem : public DataCommandGetItem {
  public:
    using DataCommandGetItem::DataCommandGetItem;
    static std::string commandName() { return "CloudSearchCommand.getItem"; }
    std::string className() const override { return "CloudSearchCommandGetItem"; }
};

class CloudSearchCommandGetItemByDigest : public DataCommandGetItemByDigest {
  public:
    using DataCommandGetItemByDigest::DataCommandGetItemByDigest;
    static std::string commandName() { return "CloudSearchCommand.getItemByDigest"; }
    std::string className() const override { return "CloudSearchCommandGetItemByDigest"; }
};

}  // namespace velmo
