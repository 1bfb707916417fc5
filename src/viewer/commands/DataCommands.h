#pragma once

// The page's reads of content items, from the hosting story screen's data
// source, answered in their dictionary forms (safe-encoded):
//
//   DataCommand.getItem?id=12            the item with that id
//   DataCommand.getItemByAppUniqueName?key=topstories
//   DataCommand.getItemByDigest?digest=d the listed item ("saved_item" true
//                                        when saved too), else the saved copy
//   DataCommand.getItemsByTag?tag=world&sort_field=title&sort_order=asc
//   DataCommand.getRootItem
//
// Each also takes "limit", "offset" and "verbose". An item that cannot be
// found fails with {"message": "Couldn't find content item", "code": 1};
// getItemsByTag answers an array, possibly empty.

#include <string>

#include "viewer/commands/DataCommandBase.h"

namespace velmo {

class DataCommandGetItem : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "DataCommand.getItem"; }
    std::string className() const override { return "DataCommandGetItem"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class DataCommandGetItemByAppUniqueKey : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "DataCommand.getItemByAppUniqueName"; }
    std::string className() const override { return "DataCommandGetItemByAppUniqueKey"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class DataCommandGetItemByDigest : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "DataCommand.getItemByDigest"; }
    std::string className() const override { return "DataCommandGetItemByDigest"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class DataCommandGetItemsByTag : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "DataCommand.getItemsByTag"; }
    std::string className() const override { return "DataCommandGetItemsByTag"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class DataCommandGetRootItem : public DataCommandBase {
  public:
    using DataCommandBase::DataCommandBase;
    static std::string commandName() { return "DataCommand.getRootItem"; }
    std::string className() const override { return "DataCommandGetRootItem"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
