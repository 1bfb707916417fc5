#pragma once

// Small readers shared by the content item model: values from outside
// (streaming dictionaries, archive records) may have any type, and one of
// the wrong type counts as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class SQLResultSet;

namespace content_values {

// The string, when the value is one.
std::optional<std::string> stringOf(const Value& value);
// Numbers as they are, strings by their leading digits; 0 otherwise.
std::int64_t integerOf(const Value& value);
// A list of strings from an array (non-strings skipped) or a piped string.
std::optional<std::vector<std::string>> stringListOf(const Value& value);
// Every column of the row whose text is not NULL, by lower-case column name
// (a later column of the same name replaces an earlier one).
Dictionary attributesOfRow(const SQLResultSet& row);
// The column as the list names it when it is one of the list's (lower-case)
// names in any case, so only names of our own ever reach a statement.
std::optional<std::string> knownColumn(std::string_view column,
                                       const std::vector<std::string>& columns);
// Sets the key only when the text is present.
void setIfPresent(Dictionary& dictionary, std::string key, const std::optional<std::string>& text);

}  // namespace content_values
}  // namespace velmo
