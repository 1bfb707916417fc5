/*
 * Builds the tag query's filter from page arguments. The sort field and order are checked against
 * fixed allowed values before they reach the SQL ordering text, and each fallback to the defaults
 * is logged.
 */
#include "viewer/commands/ItemsByTagQuery.h"

#include "platform/AsciiText.h"

#include <algorithm>

#include "Classes/Database/ContentItem.h"
#include "platform/Log.h"

namespace velmo {

namespace {

constexpr const char* kDefaultField = "time";
constexpr const char* kDefaultOrder = "DESC";

// The column the field names, after "time" → "pub_date"; none for anything else.
std::optional<std::string> checkedField(std::string_view field) {
    // Every "time" inside the lowercased name is replaced, so "TIME" becomes "pub_date"; the
    // result must then match one of ContentItem's column names exactly.
    const std::string column = replaceAll(asciiLowercase(field), "time", "pub_date");
    const auto& columns = ContentItem::databaseFieldNames();
    if (std::find(columns.begin(), columns.end(), column) == columns.end())
        return std::nullopt;
    return column;
}

// Only the two orders pass, uppercased, so the text joined into the ordering is always one of two
// fixed words.
std::optional<std::string> checkedOrder(std::string_view order) {
    const std::string lower = asciiLowercase(order);
    if (lower == "asc")
        return std::string("ASC");
    if (lower == "desc")
        return std::string("DESC");
    return std::nullopt;
}

}  // namespace

std::string itemsByTagOrdering(const std::optional<std::string>& sortField,
                               const std::optional<std::string>& sortOrder) {
    std::string field = kDefaultField;
    // An absent or empty sort_field keeps the default silently; only a nonempty unknown one is
    // logged.
    if (sortField && !sortField->empty()) {
        if (auto column = checkedField(*sortField))
            field = *column;
        else
            platform::log("DataCommand.getItemsByTag: sort_field is not a column, sorting by time");
    }
    std::string order = kDefaultOrder;
    if (sortOrder && !sortOrder->empty()) {
        if (auto checked = checkedOrder(*sortOrder))
            order = *checked;
        else
            platform::log("DataCommand.getItemsByTag: sort_order is not ASC or DESC, using DESC");
    }
    return field + " " + order;
}

// Drops the two characters and keeps all others; e.g. "50%|off" becomes "50off".
std::string cleanedTag(std::string_view tag) {
    std::string out;
    out.reserve(tag.size());
    for (char c : tag) {
        if (c != '%' && c != '|')
            out += c;
    }
    return out;
}

ContentItemFilter itemsByTagFilter(std::string_view tag, const std::string& ordering,
                                   std::int64_t offset, std::int64_t limit) {
    ContentItemFilter filter;
    filter.includedTags = {cleanedTag(tag)};
    filter.beginningRowOffset = offset;
    filter.rowLimit = limit;
    filter.orderByField = ordering;
    return filter;
}

}  // namespace velmo
