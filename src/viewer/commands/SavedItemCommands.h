#pragma once

// The page's view of the saved items:
//
//   SavedItemCommand.getSavedItems            every saved item, in list order
//   SavedItemCommand.saveItem?id=12           appends the listed item; null
//   SavedItemCommand.removeSaveditem?digest=d the first saved item with the
//                                             digest goes; answers it
//   SavedItemCommand.isSavedItem?digest=d     'true' or 'false' as plain text

#include <string>

#include "viewer/commands/ViewerCommand.h"

namespace velmo {

class SavedItemCommandGetSavedItems : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "SavedItemCommand.getSavedItems"; }
    std::string className() const override { return "SavedItemCommandGetSavedItems"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class SavedItemCommandSaveItem : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "SavedItemCommand.saveItem"; }
    std::string className() const override { return "SavedItemCommandSaveItem"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class SavedItemCommandRemoveSavedItem : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    // The page's name has a lower-case "i".
    static std::string commandName() { return "SavedItemCommand.removeSaveditem"; }
    std::string className() const override { return "SavedItemCommandRemoveSavedItem"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class SavedItemCommandIsSavedItem : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static std::string commandName() { return "SavedItemCommand.isSavedItem"; }
    std::string className() const override { return "SavedItemCommandIsSavedItem"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
