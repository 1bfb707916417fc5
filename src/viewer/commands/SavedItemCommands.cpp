/*
 * Carries out the saved-item commands against the single ArchivedContentItemManager instance.
 * Lookups by digest go through MWViewController::retrieveFromArchive, while saving finds the item
 * by id in the viewer's data source. The answers that carry items are sent encoded; isSavedItem's
 * plain text and saveItem's null are not.
 */
#include "viewer/commands/SavedItemCommands.h"

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "viewer/MWViewController.h"

namespace velmo {

namespace {

std::shared_ptr<ContentItem> firstSavedWithDigest(const Dictionary& arguments) {
    const std::string* digest = arguments.get("digest").string();
    // A "digest" that is absent or not a string finds no item, so removal fails and isSavedItem
    // answers "false".
    return digest ? MWViewController::retrieveFromArchive(*digest) : nullptr;
}

}  // namespace

void SavedItemCommandGetSavedItems::internalExecute(const Dictionary& /*arguments*/) {
    Array items;
    for (const auto& saved : ArchivedContentItemManager::instance()->contentItems()) {
        // Null entries in the manager's list are skipped, so the answer can hold fewer entries
        // than the list.
        if (saved)
            items.emplace_back(saved->convertToDictionaryWithChildren());
    }
    successResponse(Value(std::move(items)), QXBURLEncoding::Encoded);
}

void SavedItemCommandSaveItem::internalExecute(const Dictionary& arguments) {
    const auto id = arguments.get("id").intValue();
    auto screen = viewer();
    // A missing screen, data source or item all end in the same failure naming the id.
    auto source = screen ? screen->dataSource() : nullptr;
    auto item = source ? source->contentItemForId(Value(id)) : nullptr;
    if (!item) {
        failureResponse(Value(Dictionary{
            {"message", Value("Couldn't find content item with id = " + std::to_string(id))}}));
        return;
    }
    ArchivedContentItemManager::instance()->addContentItem(item);
    successResponse(Value());
}

void SavedItemCommandRemoveSavedItem::internalExecute(const Dictionary& arguments) {
    auto saved = firstSavedWithDigest(arguments);
    if (!saved) {
        // This failure carries a null value and no message.
        failureResponse(Value());
        return;
    }
    ArchivedContentItemManager::instance()->removeContentItem(saved);
    // The removed item is answered through convertToDictionary, while getSavedItems uses
    // convertToDictionaryWithChildren.
    successResponse(Value(saved->convertToDictionary()), QXBURLEncoding::Encoded);
}

void SavedItemCommandIsSavedItem::internalExecute(const Dictionary& arguments) {
    successResponse(Value(firstSavedWithDigest(arguments) ? "true" : "false"));
}

}  // namespace velmo
