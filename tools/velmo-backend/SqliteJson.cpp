/*
 * Copies single SQLite columns into JSON members. A NULL column adds no member rather than a null
 * or zero member, and textAt maps NULL to an empty string.
 */
#include "SqliteJson.h"

namespace velmo::backend {

std::string textAt(sqlite3_stmt* row, int column) {
    const unsigned char* text = sqlite3_column_text(row, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

void putText(nlohmann::json& object, const char* key, sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) != SQLITE_NULL)
        object[key] = textAt(row, column);
}

void putInteger(nlohmann::json& object, const char* key, sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) != SQLITE_NULL)
        object[key] = sqlite3_column_int64(row, column);
}

}  // namespace velmo::backend
