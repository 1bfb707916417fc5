/*
 * Implements the page's content-item reads against the hosting story screen's data source. Each
 * read takes its key argument, looks the item up and hands the result, possibly null, to
 * answerWithItem, which picks success or the not-found failure. The digest read also consults the
 * archive of saved items. The tag read builds its own sibling data source with a checked ordering
 * and filter.
 */
#include "viewer/commands/DataCommands.h"

#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "viewer/MWViewController.h"
#include "viewer/commands/ItemsByTagQuery.h"

namespace velmo {

void DataCommandGetItem::internalExecute(const Dictionary& /*arguments*/) {
    auto source = dataSource();
    auto id = stringArgument("id");
    // A missing source or id folds into null, so answerWithItem gives the not-found failure.
    answerWithItem(source && id ? source->contentItemForId(Value(*id)) : nullptr);
}

void DataCommandGetItemByAppUniqueKey::internalExecute(const Dictionary& /*arguments*/) {
    auto source = dataSource();
    auto key = stringArgument("key");
    answerWithItem(source && key ? source->getContainerContentItemWithKey(*key) : nullptr);
}

void DataCommandGetItemByDigest::internalExecute(const Dictionary& /*arguments*/) {
    auto digest = stringArgument("digest");
    auto source = dataSource();
    if (!digest || !source) {
        contentItemNotFound();
        return;
    }
    auto listed = source->contentItemForDigest(*digest);
    // The archive is looked up even when the listed item exists, since finding it there is what
    // sets saved_item.
    auto saved = MWViewController::retrieveFromArchive(*digest);
    // With no listed item the saved copy, if any, is answered; if neither exists, answerWithItem
    // fails.
    if (!listed) {
        answerWithItem(saved);
        return;
    }
    Dictionary form = listed->convertToDictionaryWithChildren(verbose(), offset(), limit());
    if (saved)
        form.set("saved_item", Value(true));
    successResponse(Value(std::move(form)), QXBURLEncoding::Encoded);
}

void DataCommandGetItemsByTag::internalExecute(const Dictionary& /*arguments*/) {
    Array answer;
    auto screenSource = dataSource();
    auto tag = stringArgument("tag");
    // Without a tag (or a story screen) nothing is listed.
    if (screenSource && tag) {
        // A data source of the screen's own class (its duplicate rule and
        // collation) but with rows of its own, so the screen's stay as they are.
        auto source = screenSource->makeSibling(screenSource->database(), nullptr);
        const std::string ordering =
            itemsByTagOrdering(stringArgument("sort_field"), stringArgument("sort_order"));
        source->filterWithParams(itemsByTagFilter(*tag, ordering, offset(), limit()));
        for (const auto& item : *source->getAllContentItems()) {
            // A positive limit also caps the answer here, e.g. limit 5 stops after five
            // dictionaries; 0 or less leaves the count to the query.
            if (limit() > 0 && static_cast<std::int64_t>(answer.size()) >= limit())
                break;
            // Null entries are skipped without counting toward the limit; children are converted
            // with -1 rather than the page's offset and limit.
            if (item)
                answer.emplace_back(item->convertToDictionaryWithChildren(verbose(), -1));
        }
    }
    successResponse(Value(std::move(answer)), QXBURLEncoding::Encoded);
}

void DataCommandGetRootItem::internalExecute(const Dictionary& /*arguments*/) {
    auto source = dataSource();
    answerWithItem(source ? source->rootContentItem() : nullptr);
}

}  // namespace velmo
