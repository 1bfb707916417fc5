// The thin SQLite layer (connection, cursor, writer queue) and the SQL
// builders, on real files.

#include <gtest/gtest.h>

#include <memory>

#include "database/DatabaseFixtures.h"
#include "qxkernel/Database/QXSQLUtility.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Database/SQLDatabaseQueue.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

// Writes a fresh configuration database into the temporary directory and opens it with default
// options. EXPECT is used instead of ASSERT because gtest's ASSERT macros cannot be used in a
// function that returns a value, so callers get the connection back even if the open failed.
std::shared_ptr<SQLConnection> openFixture(const TempDir& dir, ConfigFixture fixture = {}) {
    std::string path = dir.file("fixture.db");
    writeConfigDatabase(path, fixture);
    auto connection = std::make_shared<SQLConnection>(path, SQLConnectionOptions{});
    EXPECT_TRUE(connection->open());
    return connection;
}

// Both connections use the same file name. The default options must not create it, and the failed
// open must leave a non-OK error code. Setting create lets the second connection open the file.
TEST(SQLConnection, MissingFileDoesNotOpenUnlessAskedToCreate) {
    TempDir dir;
    auto plain = std::make_shared<SQLConnection>(dir.file("missing.db"), SQLConnectionOptions{});
    EXPECT_FALSE(plain->open());
    EXPECT_NE(plain->lastErrorCode(), SQLITE_OK);

    SQLConnectionOptions create;
    create.create = true;
    auto created = std::make_shared<SQLConnection>(dir.file("missing.db"), create);
    EXPECT_TRUE(created->open());
}

// Column lookup ignores case. When two result columns share a name, as the two "id" columns here
// do, the later one is the one that is read.
TEST(SQLConnection, ColumnsAreFoundWithoutCaseAndTheLaterOfTwoNamesCounts) {
    TempDir dir;
    auto db = openFixture(dir);
    auto rows = db->executeQuery(
        "SELECT i.id, i.title AS Title, d.id FROM content_items i LEFT JOIN content_item_details d "
        "ON d.id = i.detail_fk WHERE i.id IN (1, 2) ORDER BY i.id");
    ASSERT_TRUE(rows);
    // First row, item 1. "TITLE" finds the column aliased as "Title".
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->stringForColumn("TITLE"), "Story 1");
    // The root has no detail: the later "id" (the detail's) is NULL.
    EXPECT_TRUE(rows->columnIsNull("id"));
    // A NULL column read as a long gives 0 rather than failing.
    EXPECT_EQ(rows->longForColumn("id"), 0);
    ASSERT_TRUE(rows->next());
    // Second row. The upper-case "ID" still resolves to an id column.
    EXPECT_EQ(rows->longForColumn("ID"), 2);
    EXPECT_FALSE(rows->next());
    // With the cursor already exhausted, an unknown column name yields an empty optional instead
    // of a value.
    EXPECT_FALSE(rows->stringForColumn("nope").has_value());
}

TEST(SQLConnection, NamedParametersBindByNameAndMissingOnesAreNull) {
    TempDir dir;
    auto db = openFixture(dir);
    // The dictionary has no "source" key, so the :source placeholder is bound as NULL instead of
    // making the insert fail.
    ASSERT_TRUE(db->executeUpdate(
        "insert into content_item_details (id, excerpt, source) values (:id, :excerpt, :source)",
        Dictionary{{"id", 99}, {"excerpt", "named"}}));
    // Positional "?" placeholders take a vector of Values in order.
    auto rows = db->executeQuery("select excerpt, source from content_item_details where id = ?",
                                 {Value(99)});
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->stringForColumn("excerpt"), "named");
    EXPECT_TRUE(rows->columnIsNull("source"));
}

TEST(SQLConnection, WrongArgumentCountAndBadSqlFailWithAnError) {
    TempDir dir;
    auto db = openFixture(dir);
    // The statement has one "?" but no arguments are given. The call fails with SQLITE_RANGE, and
    // the row count stays at the fixture's three, so the delete never ran.
    EXPECT_FALSE(db->executeUpdate("delete from content_items where id = ?", std::vector<Value>{}));
    EXPECT_EQ(db->lastErrorCode(), SQLITE_RANGE);
    EXPECT_EQ(countRows(db->path(), "content_items"), 3);  // nothing ran

    // Preparing against an unknown table fails: executeQuery returns an empty cursor, and the
    // error message names the table.
    EXPECT_FALSE(db->executeQuery("select * from no_such_table"));
    EXPECT_NE(db->lastErrorMessage().find("no_such_table"), std::string::npos);

    // The next good statement clears the error.
    EXPECT_TRUE(db->executeQuery("select 1"));
    // hadError reflects only the most recent statement, not any earlier failure.
    EXPECT_FALSE(db->hadError());
}

// Two cursors run the same SQL text at once and must each keep their own position.
TEST(SQLConnection, TwoOpenCursorsOfOneStatementDoNotShareIt) {
    TempDir dir;
    auto db = openFixture(dir);
    const char* sql = "select id from content_items order by id";
    auto outer = db->executeQuery(sql);
    auto inner = db->executeQuery(sql);
    ASSERT_TRUE(outer && inner);
    ASSERT_TRUE(outer->next());
    ASSERT_TRUE(inner->next());
    // Inner moves to row 2 while outer is still on row 1. Outer then moves to row 2 as well. Both
    // read 2, which proves their positions are independent.
    ASSERT_TRUE(inner->next());
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->longForColumn("id"), 2);
    EXPECT_EQ(inner->longForColumn("id"), 2);
    // Handed back to the cache, the statement starts over for the next query.
    outer.reset();
    auto again = db->executeQuery(sql);
    ASSERT_TRUE(again && again->next());
    EXPECT_EQ(again->longForColumn("id"), 1);
}

TEST(SQLConnection, CursorStopsWhenItsConnectionCloses) {
    TempDir dir;
    auto db = openFixture(dir);
    auto rows = db->executeQuery("select id from content_items");
    ASSERT_TRUE(rows && rows->next());
    // Closing the connection ends the cursor it opened: its next call returns false, and later
    // updates on the closed connection fail.
    db->close();
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(db->executeUpdate("select 1"));
}

TEST(SQLConnection, BlobsAndTextComeBackAsBytes) {
    TempDir dir;
    auto db = openFixture(dir);
    // The bytes include 0 and 255, so any truncation at a zero byte or sign mix-up would show in
    // the comparison.
    Bytes data{0, 1, 2, 255};
    ASSERT_TRUE(db->executeUpdate("insert into blobs values (?, ?)", {Value("bin"), Value(data)}));
    auto rows = db->executeQuery("select data from blobs where name = 'bin'");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->dataForColumn("data"), data);
    // Read by index, the same column comes back as a Value that holds the identical bytes.
    EXPECT_EQ(rows->valueForColumn(0), Value(data));
}

TEST(SQLConnection, AFileFromOutsideRunsNoneOfItsOwnCodeAndNoStepRunsPastItsBound) {
    TempDir dir;
    std::string path = dir.file("fixture.db");
    writeConfigDatabase(path);
    {
        auto setup = std::make_shared<SQLConnection>(path, SQLConnectionOptions{});
        ASSERT_TRUE(setup->open());
        ASSERT_TRUE(setup->executeUpdate(
            "CREATE TRIGGER wipe AFTER INSERT ON blobs BEGIN DELETE FROM content_items; END"));
        ASSERT_TRUE(setup->executeUpdate("CREATE VIEW titles AS SELECT title FROM content_items"));
    }
    SQLConnectionOptions options;
    options.refuseTriggersAndViews = true;
    // Each step may run for at most 0.2 seconds before it is interrupted.
    options.maxStepSeconds = 0.2;
    auto db = std::make_shared<SQLConnection>(path, options);
    ASSERT_TRUE(db->open());

    ASSERT_TRUE(db->executeUpdate("INSERT INTO blobs VALUES ('settings', x'00')"));
    // The insert succeeds, but content_items still has three rows, so the trigger was not run.
    EXPECT_EQ(countRows(path, "content_items"), 3);  // the trigger did not fire
    auto view = db->executeQuery("SELECT * FROM titles");
    // The view either fails to prepare or yields no row. Either way the connection records an
    // error.
    EXPECT_TRUE(!view || !view->next());
    EXPECT_TRUE(db->hadError());

    // An endless query is interrupted, as a cursor and as an update.
    const char* endless =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT max(i) FROM n";
    // The recursive CTE never ends, and max(i) needs every row, so the first step never finishes
    // on its own. Preparing it still succeeds, so a cursor comes back.
    auto rows = db->executeQuery(endless);
    ASSERT_TRUE(rows);
    // The first step is cut off at the bound: next returns false, the cursor reports failure, and
    // the code is SQLITE_INTERRUPT.
    EXPECT_FALSE(rows->next());
    EXPECT_TRUE(rows->failed());
    EXPECT_EQ(db->lastErrorCode(), SQLITE_INTERRUPT);
    // The cursor is released before the same SQL is run as an update, which must be interrupted
    // the same way.
    rows.reset();
    EXPECT_FALSE(db->executeUpdate(endless));
    EXPECT_EQ(db->lastErrorCode(), SQLITE_INTERRUPT);

    // The bound is per step: a long walk of quick steps is not cut.
    auto walk = db->executeQuery("SELECT id FROM content_items");
    ASSERT_TRUE(walk);
    int seen = 0;
    while (walk->next())
        ++seen;
    // All three rows are seen. Each step is quick, so the walk as a whole is not limited by the
    // 0.2-second bound.
    EXPECT_EQ(seen, 3);
}

TEST(SQLDatabaseQueue, TransactionCommitsOrRollsBackAsTheBlockSays) {
    TempDir dir;
    std::string path = dir.file("fixture.db");
    writeConfigDatabase(path);
    auto queue = SQLDatabaseQueue::open(path);
    ASSERT_TRUE(queue);

    bool committed =
        queue->inTransaction(SQLTransactionKind::Exclusive, [](SQLConnection& db, bool& rollback) {
            db.executeUpdate("delete from content_items");
            // The rollback is requested after the delete, so the delete is undone. The call
            // returns false and all three rows remain.
            rollback = true;
        });
    EXPECT_FALSE(committed);
    EXPECT_EQ(countRows(path, "content_items"), 3);

    // This block leaves the flag alone, so the transaction commits and removes exactly row 3.
    committed = queue->inTransaction(SQLTransactionKind::Deferred, [](SQLConnection& db, bool&) {
        db.executeUpdate("delete from content_items where id = 3");
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(countRows(path, "content_items"), 2);
}

TEST(SQLDatabaseQueue, ACallFromInsideTheQueueRunsInline) {
    TempDir dir;
    std::string path = dir.file("fixture.db");
    writeConfigDatabase(path);
    auto queue = SQLDatabaseQueue::open(path);
    ASSERT_TRUE(queue);
    int inner = 0;
    queue->inDatabase([&](SQLConnection&) {
        // The nested inDatabase call is made from inside a block already running on the same
        // queue. It must run right away, since its result is read before the outer block returns.
        queue->inDatabase([&](SQLConnection& db) {
            auto rows = db.executeQuery("select count(*) as n from content_items");
            if (rows && rows->next())
                inner = rows->intForColumn("n");
        });
    });
    // A value of 3 shows the nested block ran and saw all three fixture rows.
    EXPECT_EQ(inner, 3);
}

TEST(QXSQLUtility, InsertStatements) {
    struct Case {
        std::string table;
        std::vector<std::string> columns;
        bool replace;
        // A nullopt expectation means the builder must refuse the table name and column list.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"content_items",
         {"id", "title"},
         false,
         "insert into content_items( id, title ) values ( :id, :title )"},
        {"content_item_details",
         {"id"},
         true,
         "insert or replace into content_item_details( id ) values ( :id )"},
        // Names are pasted into the statement: only plain identifiers.
        {"content_items; drop table blobs", {"id"}, false, std::nullopt},
        {"content_items", {"id", "title) values (1, 2); --"}, false, std::nullopt},
        {"content_items", {"1id"}, false, std::nullopt},
        {"content_items", {}, false, std::nullopt},
    };
    // The refused cases are a table name with a statement separator, a column that closes the
    // column list and adds a comment, a name that begins with a digit, and an empty column list.
    for (const auto& c : cases) {
        // Streaming the table name labels which case failed.
        EXPECT_EQ(QXSQLUtility::insertSQLForTable(c.table, c.columns, c.replace), c.expected)
            << c.table;
    }
}

TEST(QXSQLUtility, PaddedDictionaryHoldsEveryKeyWithNullForMissingOnes) {
    Dictionary source{{"id", 5}, {"title", "T"}, {"extra", "ignored"}};
    // The source has an extra key and lacks "tags".
    auto padded = QXSQLUtility::paddedDictionaryForKeys({"id", "title", "tags"}, &source);
    ASSERT_TRUE(padded);
    // The keys follow the requested order. "extra" is dropped.
    EXPECT_EQ(padded->keys(), (std::vector<std::string>{"id", "title", "tags"}));
    EXPECT_EQ(padded->get("id"), Value(5));
    EXPECT_TRUE(padded->get("tags").isNull());
    // A missing key is added with a NULL value, not left out, so every named placeholder has a
    // binding.
    EXPECT_TRUE(padded->contains("tags"));
    // A null source gives no dictionary at all.
    EXPECT_FALSE(QXSQLUtility::paddedDictionaryForKeys({"id"}, nullptr));
    // Each name gets a colon prefix, the same ":name" form the insert builder writes.
    EXPECT_EQ(QXSQLUtility::keyedColumnNames({"a", "b"}), (std::vector<std::string>{":a", ":b"}));
}

}  // namespace
}  // namespace velmo::testing
