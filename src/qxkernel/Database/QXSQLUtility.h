#pragma once

// Small operations for building row dictionaries and insert statements.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Value.h"

namespace velmo {

class QXSQLUtility {
  public:
    QXSQLUtility() = delete;

    // A new dictionary holding every key of the list, with the source's value
    // or the null marker when the source lacks it; none when there is no source.
    static std::optional<Dictionary> paddedDictionaryForKeys(const std::vector<std::string>& keys,
                                                             const Dictionary* source);
    // The value under the key, or the null marker.
    static Value validField(std::string_view key, const Dictionary& source);
    // The same names, each prefixed with ":" (named parameters).
    static std::vector<std::string> keyedColumnNames(const std::vector<std::string>& columns);
    // "insert[ or replace] into TABLE( a, b ) values ( :a, :b )". Names are
    // pasted into the statement, so each must be a plain identifier (letters,
    // digits and "_", not starting with a digit); otherwise none.
    static std::optional<std::string> insertSQLForTable(std::string_view table,
                                                        const std::vector<std::string>& columns,
                                                        bool replaceRow);
    static bool isPlainIdentifier(std::string_view name);
};

}  // namespace velmo
