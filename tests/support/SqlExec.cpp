/*
 * Runs SQL text through sqlite3_exec and turns any failure into a std::runtime_error.
 */
#include "support/SqlExec.h"

#include <stdexcept>

namespace velmo::testing {

void execSql(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite may leave message null, and the text is copied before sqlite3_free releases it.
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error("SQL failed: " + text + " in " + sql);
    }
}

}  // namespace velmo::testing
