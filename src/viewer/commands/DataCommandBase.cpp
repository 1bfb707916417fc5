/*
 * Reads the shared limit, offset and verbose arguments before each data command runs, and gives
 * subclasses the story screen's data source and one common item-or-failure answer.
 */
#include "viewer/commands/DataCommandBase.h"

#include "Classes/Database/ContentItem.h"
#include "lists/DataSource.h"
#include "viewer/MWViewController.h"

namespace velmo {

void DataCommandBase::execute() {
    // An array where a single value belongs counts as absent.
    auto limit = stringArgument("limit");
    auto offset = stringArgument("offset");
    auto verbose = stringArgument("verbose");
    limit_ = limit ? Value(*limit).intValue() : 0;
    offset_ = offset ? Value(*offset).intValue() : 0;
    verbose_ = verbose ? Value(*verbose).boolValue() : true;
    // The fields are set before ViewerCommand::execute is called, so anything it calls sees this
    // request's values and not the defaults.
    ViewerCommand::execute();
}

std::shared_ptr<DataSource> DataCommandBase::dataSource() const {
    auto screen = viewer();
    return screen ? screen->dataSource() : nullptr;
}

void DataCommandBase::contentItemNotFound() {
    failureResponse(Value(Dictionary{{"message", Value("Couldn't find content item")}}));
}

// A null item, from a lookup that found nothing or had no source, becomes the standard not-found
// failure, so callers can pass lookup results straight in.
void DataCommandBase::answerWithItem(const std::shared_ptr<ContentItem>& item) {
    if (!item) {
        contentItemNotFound();
        return;
    }
    successResponse(Value(item->convertToDictionaryWithChildren(verbose(), offset(), limit())),
                    QXBURLEncoding::Encoded);
}

}  // namespace velmo
