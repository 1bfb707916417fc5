#include "viewer/commands/DataCommands.h"

#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "viewer/MWViewController.h"
#include "viewer/commands/ItemsByTagQuery.h"

namespace velmo {

namespace {

std::optional<std::string> stringIn(const Dictionary& arguments, std::string_view key) {
    if (const std::string* text = arguments.get(key).string())
        return *text;
    return std::nullopt;
}

}  // namespace

void DataCommandGetItem::internalExecute(const Dictionary& arguments) {
    auto source = dataSource();
    auto id = stringIn(arguments, "id");
    auto item = source && id ? source->contentItemForId(Value(*id)) : nullptr;
    if (!item) {
        contentItemNotFound();
        return;
    }
    successResponse(Value(item->convertToDictionaryWithChildren(verbose(), offset(), limit())),
                    QXBURLEncoding::Encoded);
}

void DataCommandGetItemByAppUniqueKey::internalExecute(const Dictionary& arguments) {
    auto source = dataSource();
    auto key = stringIn(arguments, "key");
    auto item = source && key ? source->getContainerContentItemWithKey(*key) : nullptr;
    if (!item) {
        contentItemNotFound();
        return;
    }
    successResponse(Value(item->convertToDictionaryWithChildren(verbose(), offset(), limit())),
                    QXBURLEncoding::Encoded);
}

void DataCommandGetItemByDigest::internalExecute(const Dictionary& arguments) {
    auto digest = stringIn(arguments, "digest");
    auto source = dataSource();
    if (!digest || !source) {
        contentItemNotFound();
        return;
    }
    auto listed = source->contentItemForDigest(*digest);
    auto saved = MWViewController::retrieveFromArchive(*digest);
    if (listed) {
        Dictionary form = listed->convertToDictionaryWithChildren(verbose(), offset(), limit());
        if (saved)
            form.set("saved_item", Value(true));
        successResponse(Value(std::move(form)), QXBURLEncoding::Encoded);
    } else if (saved) {
        successResponse(Value(saved->convertToDictionaryWithChildren(verbose(), offset(), limit())),
                        QXBURLEncoding::Encoded);
    } else {
        contentItemNotFound();
    }
}

void DataCommandGetItemsByTag::internalExecute(const Dictionary& arguments) {
    Array answer;
    auto screenSource = dataSource();
    auto tag = stringIn(arguments, "tag");
    // Without a tag (or a story screen) nothing is listed.
    if (screenSource && tag) {
        // A data source of its own, so the screen's rows stay as they are.
        auto source = DataSource::create<DataSource>(screenSource->database(), nullptr);
        const std::string ordering = itemsByTagOrdering(stringIn(arguments, "sort_field"),
                                                        stringIn(arguments, "sort_order"));
        source->filterWithParams(itemsByTagFilter(*tag, ordering, offset(), limit()));
        for (const auto& item : *source->getAllContentItems()) {
            if (limit() > 0 && static_cast<std::int64_t>(answer.size()) >= limit())
                break;
            if (item)
                answer.emplace_back(item->convertToDictionaryWithChildren(verbose(), -1));
        }
    }
    successResponse(Value(std::move(answer)), QXBURLEncoding::Encoded);
}

void DataCommandGetRootItem::internalExecute(const Dictionary& /*arguments*/) {
    auto source = dataSource();
    auto item = source ? source->rootContentItem() : nullptr;
    if (!item) {
        contentItemNotFound();
        return;
    }
    successResponse(Value(item->convertToDictionaryWithChildren(verbose(), offset(), limit())),
                    QXBURLEncoding::Encoded);
}

}  // namespace velmo
