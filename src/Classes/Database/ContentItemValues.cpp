#include "Classes/Database/ContentItemValues.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXCollectionUtility.h"

namespace velmo::content_values {

std::optional<std::string> stringOf(const Value& value) {
    if (const std::string* text = value.string())
        return *text;
    return std::nullopt;
}

std::int64_t integerOf(const Value& value) {
    return value.isNumber() || value.isString() ? value.intValue() : 0;
}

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

std::optional<std::string> knownColumn(std::string_view column,
                                       const std::vector<std::string>& columns) {
    std::string lower = asciiLowercase(column);
    if (std::find(columns.begin(), columns.end(), lower) == columns.end())
        return std::nullopt;
    return lower;
}

void setIfPresent(Dictionary& dictionary, std::string key, const std::optional<std::string>& text) {
    if (text)
        dictionary.set(std::move(key), Value(*text));
}

}  // namespace velmo::content_values
