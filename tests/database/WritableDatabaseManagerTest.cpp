// The content database: creation, the import of a configuration database,
// and reads while the writer queue works.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <future>
#include <optional>
#include <thread>

#include "Classes/Database/WritableDatabaseManager.h"
#include "database/DatabaseFixtures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// The fixture provides the documents directory, preferences and the main loop through
// HeadlessTest.
class WritableDatabaseManagerTest : public HeadlessTest {
  protected:
    // Every call writes config.db at the same documents path, replacing the previous fixture file,
    // and then opens it as a read manager.
    std::shared_ptr<QXDatabaseManager> configDatabase(const ConfigFixture& fixture) {
        std::string path = documentsPath("config.db");
        writeConfigDatabase(path, fixture);
        return QXDatabaseManager::initWithPath(path);
    }

    // Returns the titles in id order. A NULL title becomes an empty string, and a failed query
    // gives an empty list.
    std::vector<std::string> titles(QXDatabaseManager& db) {
        std::vector<std::string> out;
        auto rows = db.executeQuery("select title from content_items order by id");
        while (rows && rows->next())
            out.push_back(rows->stringForColumn("title").value_or(""));
        return out;
    }
};

TEST_F(WritableDatabaseManagerTest, CreatesItsFileAndTablesInWriteAheadLogMode) {
    // Creating by name places the file at the name plus ".db" in the documents directory.
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->path(), documentsPath("contentVelmo.db"));
    ASSERT_TRUE(content->database());
    // All three tables exist and start empty.
    for (const char* table : {"content_items", "content_item_details", "schema_version"}) {
        EXPECT_EQ(countRows(content->path(), table), 0) << table;
    }
    // The content database is opened in write-ahead-log journal mode.
    EXPECT_EQ(firstValue(content->path(), "pragma journal_mode"), "wal");
    // The content database has no configuration row and needs none.
    EXPECT_FALSE(content->isValid());
    ASSERT_TRUE(content->executeUpdate("insert into content_items (id, title) values (1, 'a')"));
    // Validity here depends on content rows: one inserted item is enough to make it true.
    EXPECT_TRUE(content->isValid());

    // Made again on the same file, it keeps what is there.
    content.reset();
    auto again = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(again);
    EXPECT_EQ(titles(*again), std::vector<std::string>{"a"});
}

TEST_F(WritableDatabaseManagerTest, IsNotMadeOnAFileThatIsNotADatabase) {
    platform::LogCapture log;
    // The 4096 bytes of 'x' are not a SQLite file. Creation returns null and logs the path it
    // could not open.
    writeFileBytes(documentsPath("contentVelmo.db"), std::string(4096, 'x'));
    EXPECT_FALSE(WritableDatabaseManager::initWithName("contentVelmo"));
    EXPECT_TRUE(log.contains("No connection to database at " + documentsPath("contentVelmo.db")));

    // A directory whose name ends in ".db" is refused as well.
    ASSERT_TRUE(platform::files::createDirectories(documentsPath("folder.db")));
    EXPECT_FALSE(WritableDatabaseManager::initWithName("folder"));
}

TEST_F(WritableDatabaseManagerTest, ImportReplacesEveryContentRow) {
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    // A row saved from streaming, and one of an earlier import.
    ASSERT_TRUE(content->executeUpdate("insert into content_items (id, title) values (900, 'x')"));
    // Stands for a version row left by an earlier import.
    ASSERT_TRUE(content->executeUpdate("insert into schema_version values (6)"));

    // Four items at version 8, with titles "New 1" to "New 4".
    auto config = configDatabase(ConfigFixture().withItems(4).withVersion(8).withTitles("New "));
    EXPECT_TRUE(content->importDataFromDatabase(*config));
    EXPECT_EQ(titles(*content), (std::vector<std::string>{"New 1", "New 2", "New 3", "New 4"}));
    EXPECT_EQ(countRows(content->path(), "content_item_details"), 3);
    // The detail link of each item is copied with it.
    EXPECT_EQ(firstValue(content->path(), "select detail_fk from content_items where id = 2"), "2");
    // No key on schema_version: each import adds its row, the first one stays first.
    EXPECT_EQ(countRows(content->path(), "schema_version"), 2);
    content->fetchDatabaseVersion();
    // The version read is 6, not 8, because the earlier row is the first one and
    // fetchDatabaseVersion reads that one.
    EXPECT_EQ(content->version(), 6);
    EXPECT_TRUE(content->isValid());

    // The source was detached: the next import attaches it again.
    EXPECT_TRUE(content->importDataFromDatabase(*config));
    EXPECT_EQ(titles(*content).size(), 4u);
}

TEST_F(WritableDatabaseManagerTest, AnImportWhoseSourceLacksATableKeepsThePreviousRows) {
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    // A good import with three items is the baseline that each broken import must leave untouched.
    auto good = configDatabase(ConfigFixture().withItems(3).withTitles("Old "));
    ASSERT_TRUE(content->importDataFromDatabase(*good));

    for (ConfigFixture broken : {ConfigFixture().withItems(5).withoutDetailsTable(),
                                 ConfigFixture().withItems(5).withoutSchemaVersionTable()}) {
        platform::LogCapture log;
        auto source = configDatabase(broken);
        EXPECT_FALSE(content->importDataFromDatabase(*source));
        EXPECT_EQ(titles(*content), (std::vector<std::string>{"Old 1", "Old 2", "Old 3"}));
        // Two detail rows remain from the good import, so the failed import's deletes did not
        // stay.
        EXPECT_EQ(countRows(content->path(), "content_item_details"), 2);
        // The expected log line depends on the case. A source that still has its details table
        // fails at the version step, and the other fails at the details step, so details are
        // imported before the version.
        EXPECT_TRUE(log.contains(broken.withDetailsTable
                                     ? "Importing version failed: "
                                     : "Importing content item details failed: "));
        // After each failure the source is still detached without error.
        EXPECT_FALSE(log.contains("Detaching database failed"));
    }
    // Detached and reopened: a good import still goes through.
    auto newer = configDatabase(ConfigFixture().withItems(2).withTitles("New "));
    // After two failed imports in a row, a good source still imports, so no attachment was left
    // behind.
    EXPECT_TRUE(content->importDataFromDatabase(*newer));
    EXPECT_EQ(titles(*content), (std::vector<std::string>{"New 1", "New 2"}));
}

TEST_F(WritableDatabaseManagerTest, ASourceWithAQuoteInItsPathIsAttachedByBinding) {
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    // The apostrophe in the path would end a quoted SQL literal if the path were pasted into the
    // statement text.
    std::string path = documentsPath("it's.db");
    writeConfigDatabase(path, ConfigFixture().withItems(2));
    auto source = QXDatabaseManager::initWithPath(path);
    EXPECT_TRUE(content->importDataFromDatabase(*source));
    EXPECT_EQ(titles(*content).size(), 2u);
}

TEST_F(WritableDatabaseManagerTest, WhenTheImportTransactionCannotBeginNothingIsDeleted) {
    SQLConnectionOptions quick;
    // A 20 ms busy timeout makes the blocked begin fail quickly instead of waiting.
    quick.busyTimeoutMilliseconds = 20;
    auto content = WritableDatabaseManager::initWithPath(documentsPath("contentVelmo.db"), quick);
    ASSERT_TRUE(content);
    auto old = configDatabase(ConfigFixture().withItems(3).withTitles("Old "));
    ASSERT_TRUE(content->importDataFromDatabase(*old));

    // Another writer holds the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(content->path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE on a separate raw handle takes the file's write lock, so the import cannot
    // begin its transaction.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    platform::LogCapture log;
    auto newer = configDatabase(ConfigFixture().withItems(5).withTitles("New "));
    // The import fails at the begin, logs that step, and deletes nothing.
    EXPECT_FALSE(content->importDataFromDatabase(*newer));
    EXPECT_TRUE(log.contains("Beginning the import transaction failed: "));
    // The lock is released before the rows are checked and the import is retried.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(titles(*content), (std::vector<std::string>{"Old 1", "Old 2", "Old 3"}));
    // The source was detached.
    EXPECT_TRUE(content->importDataFromDatabase(*newer));
    // The retry imports all five rows, which shows the failed attempt left the source detached.
    EXPECT_EQ(titles(*content).size(), 5u);
}

TEST_F(WritableDatabaseManagerTest, ABackgroundImportLeavesTheMainLoopTurningAndAnswersOnIt) {
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->executeUpdate("insert into content_items (id, title) values (900, 'x')"));
    auto config = configDatabase(ConfigFixture().withItems(3).withTitles("New "));

    // The writer queue is busy with other work until the test lets it go.
    std::promise<void> busy;
    std::promise<void> release;
    // This thread occupies the writer queue. It signals from inside a queued block, then blocks
    // there until the test releases it.
    std::thread other([&, released = release.get_future()] {
        content->queue().inDatabase([&](SQLConnection&) {
            busy.set_value();
            released.wait();
        });
    });
    // Waiting here guarantees the queue is held before the import is queued behind it.
    busy.get_future().wait();

    std::optional<bool> answer;
    bool answeredOnMain = false;
    // The call returns at once, and the callback is expected later on the main thread.
    content->importDataFromDatabaseInBackground(*config, [&](bool imported) {
        answer = imported;
        answeredOnMain = loop().isMainThread();
    });
    // Back at once: the main loop turns and reads the previous rows meanwhile.
    bool turned = false;
    loop().post([&] { turned = true; });
    // One turn of the loop runs the posted task, so the main loop is not blocked by the queued
    // import.
    loop().runOnce();
    EXPECT_TRUE(turned);
    // No answer yet, because the writer queue is still held.
    EXPECT_FALSE(answer);
    // Reads on the main thread meanwhile see only the row that existed before the import.
    EXPECT_EQ(titles(*content), std::vector<std::string>{"x"});

    release.set_value();
    other.join();
    // runUntil keeps turning the main loop until the callback has delivered its answer.
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(answeredOnMain);
    EXPECT_EQ(titles(*content), (std::vector<std::string>{"New 1", "New 2", "New 3"}));

    // A failed import answers false and keeps the rows.
    platform::LogCapture log;
    // The source lacks the details table, so the background import must fail.
    auto broken = configDatabase(ConfigFixture().withItems(5).withoutDetailsTable());
    answer.reset();
    content->importDataFromDatabaseInBackground(*broken, [&](bool imported) { answer = imported; });
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // The three rows from the previous import are kept.
    EXPECT_EQ(titles(*content).size(), 3u);
}

TEST_F(WritableDatabaseManagerTest, ReadsWhileTheWriterWorksSeeThePreviousRows) {
    auto content = WritableDatabaseManager::initWithName("contentVelmo");
    ASSERT_TRUE(content);
    auto config = configDatabase(ConfigFixture().withItems(4));
    ASSERT_TRUE(content->importDataFromDatabase(*config));

    std::promise<void> emptied;
    std::promise<void> readDone;
    auto reading = readDone.get_future();
    // Inside an exclusive transaction, the writer deletes every row, signals, and then waits for
    // the main thread to finish reading before the block returns and commits.
    std::thread writer([&] {
        content->queue().inTransaction(SQLTransactionKind::Exclusive,
                                       [&](SQLConnection& db, bool&) {
                                           db.executeUpdate("delete from content_items");
                                           emptied.set_value();
                                           reading.wait();  // the list reads now
                                       });
    });
    emptied.get_future().wait();
    // The main thread reads through its own connection and still sees the four committed rows, not
    // the uncommitted delete.
    EXPECT_EQ(titles(*content).size(), 4u);  // the main thread's connection
    EXPECT_TRUE(content->isValid());
    readDone.set_value();
    writer.join();
    // Once the delete commits, the table is empty and validity turns false.
    EXPECT_FALSE(content->isValid());  // committed now
}

}  // namespace
}  // namespace velmo::testing
