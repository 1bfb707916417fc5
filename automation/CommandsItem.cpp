// What the reader's stores say about one story: saved for later, read.

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ReadStatusManager.h"
#include "CommandTable.h"
#include "Runner.h"

namespace velmo::runner {
namespace {

// The runner is not used: the command only reads the stores and runs no loop.
CommandResult item(Runner&, const Dictionary& request) {
    const std::string* digest = request.get("digest").string();
    if (!digest || digest->empty())
        return CommandResult::fail("\"digest\" must be a non-empty string");
    bool saved = false;
    // This is a linear scan of the saved items, stopping at the first digest that matches.
    for (const auto& each : ArchivedContentItemManager::instance()->contentItems()) {
        if (each->digest() == *digest) {
            saved = true;
            break;
        }
    }
    // The read status comes from the read-status store, independent of whether the item is saved.
    return CommandResult::done({{"digest", *digest},
                                {"saved", saved},
                                {"read", ReadStatusManager::isReadForDigest(*digest)}});
}

}  // namespace

void addItemCommands(CommandTable& table) {
    table.add("item", item);
}

}  // namespace velmo::runner
