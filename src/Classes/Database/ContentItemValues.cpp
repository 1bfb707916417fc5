#include "Classes/Database/ContentItemValues.h"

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
        std::string name = row.columnName(i);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        attributes.set(std::move(name), Value(std::move(*text)));
    }
    return attributes;
}

void setIfPresent(Dictionary& dictionary, std::string key, const std::optional<std::string>& text) {
    if (text)
        dictionary.set(std::move(key), Value(*text));
}

}  // namespace velmo::content_values
