/*
 * Fingerprints a database's content tables through a read-only SQLite connection. Rows of
 * content_items and then content_item_details are read in id order, and every column is folded
 * into one running FNV-1a digest. A database that cannot be opened keeps counts of -1 and a digest
 * of 0.
 */
#include "support/ContentFingerprint.h"

#include <sqlite3.h>

namespace velmo::testing {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void mix(std::uint64_t& digest, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte is xored in before the multiply by the prime.
        digest ^= bytes[i];
        digest *= kFnvPrime;
    }
}

// Rows of the table, mixed into the digest column by column; -1 on failure.
std::int64_t digestTable(sqlite3* db, const std::string& table, std::uint64_t& digest) {
    sqlite3_stmt* rows = nullptr;
    const std::string sql = "SELECT * FROM " + table + " ORDER BY id";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) != SQLITE_OK)
        return -1;
    std::int64_t count = 0;
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        ++count;
        for (int column = 0; column < sqlite3_column_count(rows); ++column) {
            const int type = sqlite3_column_type(rows, column);
            // The column's type goes in before its bytes, so a NULL and an empty text, both zero
            // bytes long, give different digests.
            mix(digest, &type, sizeof type);
            // For numbers, sqlite3_column_blob answers their text form; a NULL column gives no
            // bytes.
            const void* bytes = sqlite3_column_blob(rows, column);
            mix(digest, bytes, static_cast<std::size_t>(sqlite3_column_bytes(rows, column)));
        }
    }
    sqlite3_finalize(rows);
    // A step that ends in anything but SQLITE_DONE makes the count -1.
    return rc == SQLITE_DONE ? count : -1;
}

}  // namespace

std::string ContentFingerprint::describe() const {
    return std::to_string(items) + " items, " + std::to_string(details) + " details, digest " +
           std::to_string(digest);
}

ContentFingerprint contentFingerprint(const std::string& databasePath) {
    ContentFingerprint fingerprint;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        fingerprint.digest = kFnvOffset;
        fingerprint.items = digestTable(db, "content_items", fingerprint.digest);
        fingerprint.details = digestTable(db, "content_item_details", fingerprint.digest);
    }
    // A handle from a failed open still has to be closed, and closing a null handle does nothing.
    sqlite3_close(db);
    return fingerprint;
}

}  // namespace velmo::testing
