#pragma once

// Columns of a SQLite row into JSON members: a NULL column adds nothing.

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <string>

namespace velmo::backend {

// The column's text; "" for NULL.
std::string textAt(sqlite3_stmt* row, int column);
void putText(nlohmann::json& object, const char* key, sqlite3_stmt* row, int column);
void putInteger(nlohmann::json& object, const char* key, sqlite3_stmt* row, int column);

}  // namespace velmo::backend
