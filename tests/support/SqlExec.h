#pragma once

// Runs SQL text on an open SQLite handle for fixtures that build databases by
// hand; throws std::runtime_error with SQLite's message and the SQL on failure.

#include <sqlite3.h>

#include <string>

namespace velmo::testing {

void execSql(sqlite3* db, const std::string& sql);

}  // namespace velmo::testing
