/*
 * Builds insert statements with named parameters and the row dictionaries they bind.
 * insertSQLForTable refuses any table or column name that isPlainIdentifier rejects, because names
 * are pasted into the SQL text, and pairs the column list with the ":"-prefixed names from
 * keyedColumnNames. paddedDictionaryForKeys supplies a value, possibly the null marker, for every
 * such key.
 */
#include "qxkernel/Database/QXSQLUtility.h"

#include "qxkernel/Utility/QXFormat.h"

namespace velmo {

namespace {

// Puts the separator only between items: ["a", "b"] with ", " gives "a, b", one item gives itself,
// and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += separator;
        out += items[i];
    }
    return out;
}

}  // namespace

std::optional<Dictionary> QXSQLUtility::paddedDictionaryForKeys(
    const std::vector<std::string>& keys, const Dictionary* source) {
    if (!source)
        return std::nullopt;
    Dictionary padded;
    // Every key of the list gets an entry, so binding the padded dictionary sets each named
    // parameter, with the null marker where the source lacks the key.
    for (const auto& key : keys)
        padded.set(key, validField(key, *source));
    return padded;
}

Value QXSQLUtility::validField(std::string_view key, const Dictionary& source) {
    const Value* value = source.find(key);
    return value ? *value : Value();
}

std::vector<std::string> QXSQLUtility::keyedColumnNames(const std::vector<std::string>& columns) {
    std::vector<std::string> keyed;
    keyed.reserve(columns.size());
    for (const auto& column : columns)
        keyed.push_back(":" + column);
    return keyed;
}

bool QXSQLUtility::isPlainIdentifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name) {
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<std::string> QXSQLUtility::insertSQLForTable(std::string_view table,
                                                           const std::vector<std::string>& columns,
                                                           bool replaceRow) {
    if (!isPlainIdentifier(table) || columns.empty())
        return std::nullopt;
    for (const auto& column : columns) {
        if (!isPlainIdentifier(column))
            return std::nullopt;
    }
    // With replaceRow false the first argument is empty, so table t and column a give "insert into
    // t( a ) values ( :a )".
    return velmo::format("insert%@ into %@( %@ ) values ( %@ )", replaceRow ? " or replace" : "",
                         table, joined(columns, ", "), joined(keyedColumnNames(columns), ", "));
}

}  // namespace velmo
