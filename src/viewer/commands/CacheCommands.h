#pragma once

// A small key-value store for pages, kept in the preferences under
// "Marrowcap" followed by the page's key:
//
//   CacheCommand.save?key=k&value=v   stores "v" under "Marrowcapk"; no answer
//   CacheCommand.hasKey?key=k         'true' or 'false' (encoded)
//   CacheCommand.load?key=k           the stored text (encoded), or null
//   CacheCommand.remove?key=k         no answer
//
// Without a "key" nothing is stored or removed, hasKey answers false and
// load answers null.

#include <optional>
#include <string>

#include "viewer/commands/ViewerCommand.h"

namespace velmo {

class CacheCommandBase : public ViewerCommand {
  public:
    using ViewerCommand::ViewerCommand;
    static constexpr const char* kKeyPrefix = "Marrowcap";

  protected:
    // "Marrowcap" + the page's key; none without one.
    std::optional<std::string> storageKey(const Dictionary& arguments) const;
};

class CacheCommandHasKey : public CacheCommandBase {
  public:
    using CacheCommandBase::CacheCommandBase;
    static std::string commandName() { return "CacheCommand.hasKey"; }
    std::string className() const override { return "CacheCommandHasKey"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class CacheCommandLoad : public CacheCommandBase {
  public:
    using CacheCommandBase::CacheCommandBase;
    static std::string commandName() { return "CacheCommand.load"; }
    std::string className() const override { return "CacheCommandLoad"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class CacheCommandSave : public CacheCommandBase {
  public:
    using CacheCommandBase::CacheCommandBase;
    static std::string commandName() { return "CacheCommand.save"; }
    std::string className() const override { return "CacheCommandSave"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

class CacheCommandRemove : public CacheCommandBase {
  public:
    using CacheCommandBase::CacheCommandBase;
    static std::string commandName() { return "CacheCommand.remove"; }
    std::string className() const override { return "CacheCommandRemove"; }

  protected:
    void internalExecute(const Dictionary& arguments) override;
};

}  // namespace velmo
