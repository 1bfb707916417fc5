#pragma once

// A trigram index of the texts the local search looks in (title, subtitle,
// excerpt, story body, image caption), used only to narrow the rows the
// search's LIKE conditions then check, so a search gives exactly the rows
// LIKE alone gives, without reading every story body.
//
// Words the index cannot decide (under three characters, or holding the
// LIKE wildcards % and _) get no index condition. Rows saved since the index
// was built are listed in content_search_pending and always checked. The
// index remembers the file's schema cookie when it was built: replacing the
// content (the import compacts the file, a new file has no index) changes
// it, and a stale or missing index is not used until it is built again.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class QXDatabaseManager;
class SQLConnection;

namespace content_search {

// The candidate condition of the search statement; its one parameter is
// matchExpression's text.
inline constexpr std::string_view kCandidateCondition =
    " AND ci.id IN (SELECT rowid FROM content_search WHERE content_search MATCH ? UNION ALL "
    "SELECT id FROM content_search_pending)";

// The MATCH text requiring every word the index can decide; empty when it
// can decide none of them.
std::string matchExpression(const std::vector<std::string>& words);

// True when the index exists and was built on the rows the file holds now.
bool isCurrent(QXDatabaseManager& database);
bool isCurrentOn(SQLConnection& db);

// Drops the index and builds it again from the rows, in one transaction
// (the writer's connection).
bool rebuild(SQLConnection& db);

// Lists rows saved since the build, inside the saving transaction; nothing
// to do while there is no index (its build will read them).
bool notePending(SQLConnection& db, std::span<const std::int64_t> ids);

}  // namespace content_search
}  // namespace velmo
