/*
 * Builds a filter from a bridge dictionary, reading each "FILTER_PARAM_" key on its own, so a
 * missing or mistyped value just leaves that field at its default.
 */
#include "Classes/Database/ContentItemFilter.h"

namespace velmo {

namespace {

// A value that is not an array gives an empty list, which the query treats as no tag condition.
std::vector<std::string> tagsOf(const Value& value) {
    std::vector<std::string> tags;
    if (const Array* array = value.array()) {
        for (const Value& each : *array) {
            if (const std::string* tag = each.string())
                tags.push_back(*tag);
        }
    }
    return tags;
}

std::optional<std::string> textOf(const Value& value) {
    if (const std::string* text = value.string())
        return *text;
    return std::nullopt;
}

}  // namespace

ContentItemFilter ContentItemFilter::fromDictionary(const Dictionary& params,
                                                    std::shared_ptr<ContentItem> parent) {
    ContentItemFilter filter;
    filter.parentContentItem = std::move(parent);
    filter.includedTags = tagsOf(params.get(kFilterParamIncludedTagsArray));
    filter.excludedTags = tagsOf(params.get(kFilterParamExcludedTagsArray));
    filter.searchTerm = textOf(params.get(kFilterParamSearchTerm));
    filter.orderByField = textOf(params.get(kFilterParamOrderByField));
    filter.groupByField = textOf(params.get(kFilterParamGroupByField));
    // A string limit is accepted too and converted by intValue; any other type leaves rowLimit at
    // 0, meaning no limit.
    const Value& limit = params.get(kFilterParamRowLimit);
    if (limit.isNumber() || limit.isString())
        filter.rowLimit = limit.intValue();
    // Without a usable offset the field stays none, so a limited query starts at the first row.
    const Value& offset = params.get(kFilterParamBeginningRowOffset);
    if (offset.isNumber() || offset.isString())
        filter.beginningRowOffset = offset.intValue();
    return filter;
}

}  // namespace velmo
