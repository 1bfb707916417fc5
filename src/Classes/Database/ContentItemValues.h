#pragma once

// Small readers shared by the content item model: values from outside
// (streaming dictionaries, archive records) may have any type, and one of
// the wrong type counts as absent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonObjects.h"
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
// The members of a dictionary of the streaming service that an item or its
// detail reads; Other for the rest.
enum class StreamedKey {
    Other,
    Id,
    ParentId,
    Title,
    Subtitle,
    ComponentName,
    AppUniqueKey,
    IconUrl,
    Digest,
    DisplayOrder,
    PubDate,
    SortMethod,
    ExtraData,
    Tags,
    Keywords,
    Excerpt,
    HtmlFragment,
    ImageUrl,
    ImageCaption,
    Source,
    SourceUrl,
    Duration
};
StreamedKey streamedKeyOf(std::string_view key);

// A member of a dictionary of the streaming service: a value, or a member
// read straight from the answer's JSON text. Both read the same way.
class StreamedField {
  public:
    explicit StreamedField(const Value& value) : value_(&value) {}
    explicit StreamedField(const json::Member& member) : member_(&member) {}
    // As stringOf.
    std::optional<std::string> string() const;
    // As integerOf.
    std::int64_t integer() const;
    // A piped string's pieces; none for anything else.
    std::optional<std::vector<std::string>> pipedList() const;
    // A dictionary as its JSON text, a string as it is; none otherwise.
    std::optional<std::string> textOrJson() const;

  private:
    const Value* value_ = nullptr;
    const json::Member* member_ = nullptr;
};
// Sets the key only when the text is present.
void setIfPresent(Dictionary& dictionary, std::string key, const std::optional<std::string>& text);

}  // namespace content_values
}  // namespace velmo
