#pragma once

// What "DataCommand.getItemsByTag" asks of the content queries, made from
// the page's arguments. The page's sort arguments become the SQL ordering,
// so they are checked here: "sort_field" must name a column of
// content_items ("time" stands for "pub_date"), "sort_order" must be "ASC"
// or "DESC" in any letter case; anything else (or nothing) falls back to
// "time" and "DESC". The tag loses every "%" and "|" and is bound, never
// pasted into the statement.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Database/ContentItemFilter.h"

namespace velmo {

// "<column> <ASC|DESC>", from the page's arguments.
std::string itemsByTagOrdering(const std::optional<std::string>& sortField,
                               const std::optional<std::string>& sortOrder);
// The tag without "%" and "|".
std::string cleanedTag(std::string_view tag);
ContentItemFilter itemsByTagFilter(std::string_view tag, const std::string& ordering,
                                   std::int64_t offset, std::int64_t limit);

}  // namespace velmo
