#pragma once

// What a list asks of the content queries: children of an item restricted
// to tags, or a free-text search, with ordering, grouping and a row window.
// Data sources fill it directly; bridge commands read it from a dictionary
// with the "FILTER_PARAM_" keys.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class ContentItem;

inline constexpr std::string_view kFilterParamParentContentItem =
    "FILTER_PARAM_PARENT_CONTENT_ITEM";
inline constexpr std::string_view kFilterParamIncludedTagsArray =
    "FILTER_PARAM_INCLUDED_TAGS_ARRAY";
inline constexpr std::string_view kFilterParamExcludedTagsArray =
    "FILTER_PARAM_EXCLUDED_TAGS_ARRAY";
inline constexpr std::string_view kFilterParamSearchTerm = "FILTER_PARAM_SEARCH_TERM";
inline constexpr std::string_view kFilterParamOrderByField = "FILTER_PARAM_ORDERBY_FIELD";
inline constexpr std::string_view kFilterParamGroupByField = "FILTER_PARAM_GROUPBY_FIELD";
inline constexpr std::string_view kFilterParamRowLimit = "FILTER_PARAM_ROW_LIMIT";
inline constexpr std::string_view kFilterParamBeginningRowOffset =
    "FILTER_PARAM_BEGINNING_ROW_OFFSET";

struct ContentItemFilter {
    // Only children of this item; its sort method gives the default order.
    std::shared_ptr<ContentItem> parentContentItem{};
    // The item must carry every one of these tags (empty: no condition).
    std::vector<std::string> includedTags{};
    // The item must carry none of these tags.
    std::vector<std::string> excludedTags{};
    // Present: free-text search, and the tags are ignored.
    std::optional<std::string> searchTerm{};
    // Replaces the default order ("id desc"; "time" stands for "pub_date").
    std::optional<std::string> orderByField{};
    // Columns to group by ("title").
    std::optional<std::string> groupByField{};
    // 0 or less: no limit.
    std::int64_t rowLimit = 0;
    // Used only with a row limit; none or below 0: from the first row.
    std::optional<std::int64_t> beginningRowOffset{};

    // Reads the "FILTER_PARAM_" keys (all but the parent item, which is no
    // dictionary value and is given apart). Values of the wrong type count
    // as absent; tags that are not strings are skipped.
    static ContentItemFilter fromDictionary(const Dictionary& params,
                                            std::shared_ptr<ContentItem> parent = nullptr);
};

}  // namespace velmo
