/*
 * Keeps and queries the trigram search index. rebuild runs a fixed list of statements in one
 * immediate transaction: it drops the three tables, creates them again, fills the index from
 * content_items joined to their details, and records the schema cookie. isCurrent and isCurrentOn
 * both answer through currentIn, which needs the state table to exist and its stamp to equal the
 * cookie now. notePending adds saved row ids to the pending table, but only while that table
 * exists. matchExpression turns the search words into an FTS5 MATCH text.
 */
#include "Classes/Database/ContentSearchIndex.h"

#include <array>

#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXLogger.h"

namespace velmo::content_search {

namespace {

// Answers 1 when the state table exists and 0 when it does not.
constexpr std::string_view kStateExists =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'content_search_state'";
// The cookie read inside the building transaction is the one its own
// statements left, so a later change of the schema (a VACUUM, a new file)
// tells the index apart.
constexpr std::string_view kStampMatches =
    "SELECT count(*) FROM content_search_state WHERE stamp = (SELECT schema_version FROM "
    "pragma_schema_version)";
// Tells notePending whether a build has created the pending table.
constexpr std::string_view kPendingExists =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'content_search_pending'";

// The order matters: the drops come first so no part of an older index survives, tables are
// created before they are filled, and the stamp is the last step, after every CREATE has run.
constexpr std::array kBuildSteps = {
    std::string_view("DROP TABLE IF EXISTS content_search"),
    std::string_view("DROP TABLE IF EXISTS content_search_pending"),
    std::string_view("DROP TABLE IF EXISTS content_search_state"),
    // Contentless: the index answers only which rows may match; the texts
    // are read from the rows themselves.
    std::string_view("CREATE VIRTUAL TABLE content_search USING fts5(title, subtitle, excerpt, "
                     "html_fragment, image_caption, content='', tokenize='trigram')"),
    std::string_view("CREATE TABLE content_search_pending (id INTEGER PRIMARY KEY)"),
    std::string_view("CREATE TABLE content_search_state (stamp INTEGER)"),
    std::string_view("INSERT INTO content_search (rowid, title, subtitle, excerpt, html_fragment, "
                     "image_caption) SELECT ci.id, ci.title, ci.subtitle, cid.excerpt, "
                     "cid.html_fragment, cid.image_caption FROM content_items ci LEFT OUTER JOIN "
                     "content_item_details cid ON ci.detail_fk = cid.id"),
    std::string_view("INSERT INTO content_search_state (stamp) SELECT schema_version FROM "
                     "pragma_schema_version"),
};

// Characters, not bytes: the index's grams are of three characters.
std::size_t characterCount(std::string_view word) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); for example "café" is
    // five bytes and four characters.
    std::size_t count = 0;
    for (char c : word) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Words such as "ab" or "50%" get no index condition and are left to LIKE alone.
bool indexCanDecide(std::string_view word) {
    return characterCount(word) >= 3 && word.find_first_of("%_") == std::string_view::npos &&
           word.find('\0') == std::string_view::npos;
}

template <typename Source>
std::int64_t countOf(Source& source, std::string_view sql) {
    // A failed query or an empty result answers -1, so currentIn never mistakes it for 1.
    auto results = source.executeQuery(sql);
    if (!results || !results->next())
        return -1;
    const std::int64_t count = results->longForColumn(0);
    results->close();
    return count;
}

template <typename Source>
bool currentIn(Source& source) {
    // The && short-circuits, so the stamp query runs only when the state table exists; selecting
    // from a missing table would fail.
    return countOf(source, kStateExists) == 1 && countOf(source, kStampMatches) == 1;
}

}  // namespace

// For example {"cat", "ab", "dog"} gives "cat" AND "dog" with each word in double quotes; "ab" is
// skipped. All words skipped gives the empty string.
std::string matchExpression(const std::vector<std::string>& words) {
    std::string expression;
    for (const auto& word : words) {
        if (!indexCanDecide(word))
            continue;
        if (!expression.empty())
            expression += " AND ";
        // A quoted string is one phrase, a substring for the trigram index;
        // quotes inside are doubled.
        expression += '"';
        for (char c : word) {
            expression += c;
            if (c == '"')
                expression += '"';
        }
        expression += '"';
    }
    return expression;
}

bool isCurrent(QXDatabaseManager& database) {
    return currentIn(database);
}

bool isCurrentOn(SQLConnection& db) {
    return currentIn(db);
}

bool rebuild(SQLConnection& db) {
    if (!db.beginImmediateTransaction()) {
        QX_LOG_ERROR("Building the search index could not begin: " + db.lastErrorMessage());
        return false;
    }
    // The first step that fails rolls back the whole transaction, so the tables stay as they were
    // before the build.
    for (auto step : kBuildSteps) {
        if (!db.executeUpdate(step)) {
            QX_LOG_ERROR("Building the search index failed: " + db.lastErrorMessage());
            db.rollback();
            return false;
        }
    }
    // The answer is whatever commit answers.
    return db.commit();
}

bool notePending(SQLConnection& db, std::span<const std::int64_t> ids) {
    // No ids, no pending table, or a failed count (-1): the function answers true and writes
    // nothing, because a later build reads those rows itself.
    if (ids.empty() || countOf(db, kPendingExists) != 1)
        return true;
    // INSERT OR IGNORE lets a repeated id pass the primary key. The first insert that fails
    // answers false, and the earlier inserts are left to the caller's transaction.
    for (std::int64_t id : ids) {
        if (!db.executeUpdate("INSERT OR IGNORE INTO content_search_pending (id) VALUES (?)",
                              std::vector<Value>{Value(id)}))
            return false;
    }
    return true;
}

}  // namespace velmo::content_search
