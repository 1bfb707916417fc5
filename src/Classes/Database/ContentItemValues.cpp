/*
 * Converts loosely typed values into item fields: optional strings, integers, piped string lists,
 * and streamed-member readers that work either on a whole Value or on a streamed member. Also maps
 * streamed key names to StreamedKey, builds row attributes, checks column names against a known
 * list, and adds optional texts to dictionaries. A StreamedField reads value_ when it is set and
 * member_ otherwise, so one of the two must be present.
 */
#include "Classes/Database/ContentItemValues.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/Json.h"
#include "platform/NumberText.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo::content_values {

std::optional<std::string> stringOf(const Value& value) {
    if (const std::string* text = value.string())
        return *text;
    return std::nullopt;
}

// Types other than number and string give 0, the same as a missing value.
std::int64_t integerOf(const Value& value) {
    return value.isNumber() || value.isString() ? value.intValue() : 0;
}

// A string is split at pipes; an array keeps only its strings; any other type gives none, so an
// absent list differs from an empty one.
std::optional<std::vector<std::string>> stringListOf(const Value& value) {
    if (value.isString())
        return QXCollectionUtility::convertPipedStringToArray(value);
    const Array* array = value.array();
    if (!array)
        return std::nullopt;
    std::vector<std::string> out;
    out.reserve(array->size());
    for (const Value& each : *array) {
        if (const std::string* text = each.string())
            out.push_back(*text);
    }
    return out;
}

// Names not in the table give Other, which setStreamedField ignores.
StreamedKey streamedKeyOf(std::string_view key) {
    static constexpr std::pair<std::string_view, StreamedKey> kKeys[] = {
        {"id", StreamedKey::Id},
        {"parent_id", StreamedKey::ParentId},
        {"title", StreamedKey::Title},
        {"subtitle", StreamedKey::Subtitle},
        {"component_name", StreamedKey::ComponentName},
        {"app_unique_key", StreamedKey::AppUniqueKey},
        {"icon_url", StreamedKey::IconUrl},
        {"digest", StreamedKey::Digest},
        {"display_order", StreamedKey::DisplayOrder},
        {"pub_date", StreamedKey::PubDate},
        {"sort_method", StreamedKey::SortMethod},
        {"extra_data", StreamedKey::ExtraData},
        {"tags", StreamedKey::Tags},
        {"keywords", StreamedKey::Keywords},
        {"excerpt", StreamedKey::Excerpt},
        {"html_fragment", StreamedKey::HtmlFragment},
        {"image_url", StreamedKey::ImageUrl},
        {"image_caption", StreamedKey::ImageCaption},
        {"source", StreamedKey::Source},
        {"source_url", StreamedKey::SourceUrl},
        {"duration", StreamedKey::Duration},
    };
    // Sizes and first letters rule out almost every name before a compare.
    for (const auto& [name, found] : kKeys) {
        // The size test runs first and every table name is non-empty, so key[0] is never read for
        // an empty key.
        if (name.size() == key.size() && name[0] == key[0] && name == key)
            return found;
    }
    return StreamedKey::Other;
}

// value_ takes precedence; otherwise only a text member yields a string.
std::optional<std::string> StreamedField::string() const {
    if (value_)
        return stringOf(*value_);
    if (auto text = member_->string())
        return std::string(*text);
    return std::nullopt;
}

std::int64_t StreamedField::integer() const {
    if (value_)
        return integerOf(*value_);
    // A text member is read by numbertext::leadingInteger; integers, reals and booleans go through
    // intValue; every other type gives 0.
    if (auto text = member_->string())
        return numbertext::leadingInteger(*text);
    switch (member_->type()) {
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::Bool:
            return member_->value().intValue();
        default:
            return 0;
    }
}

std::optional<std::vector<std::string>> StreamedField::pipedList() const {
    if (value_)
        return QXCollectionUtility::convertPipedStringToArray(*value_);
    if (auto text = member_->string())
        return QXCollectionUtility::convertPipedStringToArray(*text);
    return std::nullopt;
}

// Dictionaries are written as JSON text and other strings pass through; an array, from either
// source, gives none.
std::optional<std::string> StreamedField::textOrJson() const {
    if (value_) {
        if (value_->isDictionary())
            return json::write(*value_);
        return stringOf(*value_);
    }
    if (member_->type() == Value::Type::Dictionary)
        return json::write(member_->value());
    return string();
}

// NULL columns are skipped, and a later column with the same lower-case name replaces an earlier
// one.
Dictionary attributesOfRow(const SQLResultSet& row) {
    Dictionary attributes;
    const int count = row.columnCount();
    for (int i = 0; i < count; ++i) {
        auto text = row.stringForColumn(i);
        if (!text)
            continue;
        attributes.set(asciiLowercase(row.columnName(i)), Value(std::move(*text)));
    }
    return attributes;
}

// The comparison ignores ASCII case and returns the lower-case spelling, so "Title" gives "title"
// when "title" is in the list.
std::optional<std::string> knownColumn(std::string_view column,
                                       const std::vector<std::string>& columns) {
    std::string lower = asciiLowercase(column);
    if (std::find(columns.begin(), columns.end(), lower) == columns.end())
        return std::nullopt;
    return lower;
}

// An absent text leaves the key unset rather than storing an empty or null value.
void setIfPresent(Dictionary& dictionary, std::string key, const std::optional<std::string>& text) {
    if (text)
        dictionary.set(std::move(key), Value(*text));
}

}  // namespace velmo::content_values
