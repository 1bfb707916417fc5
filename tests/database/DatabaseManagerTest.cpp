// Opening a database file, its validity, version, configuration row and
// freshness.

#include <gtest/gtest.h>

#include "database/DatabaseFixtures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

using DatabaseManagerTest = HeadlessTest;

TEST_F(DatabaseManagerTest, ManagerOnAGoodFileIsValidAndKnowsItsVersion) {
    writeConfigDatabase(documentsPath("config.db"),
                        ConfigFixture().withVersion(42).withSettings("<plist/>"));
    auto manager = QXDatabaseManager::initWithName("config");
    // initWithName resolves "config" to config.db under documents.
    EXPECT_EQ(manager->path(), documentsPath("config.db"));
    ASSERT_TRUE(manager->database());
    EXPECT_EQ(manager->version(), 42);
    EXPECT_TRUE(manager->isValid());
    EXPECT_TRUE(manager->tableHasRows("content_items"));
    EXPECT_FALSE(manager->updateInProgress());
    // On this device the configuration row is named "settings".
    EXPECT_EQ(manager->settingsRow(), "settings");
}

TEST_F(DatabaseManagerTest, MissingOrBrokenFilesGiveAManagerWithoutConnection) {
    platform::LogCapture log;
    auto missing = QXDatabaseManager::initWithName("missing");
    EXPECT_FALSE(missing->database());
    EXPECT_FALSE(missing->isValid());
    EXPECT_FALSE(missing->executeUpdate("create table t (a)"));
    EXPECT_FALSE(missing->executeQuery("select 1"));
    // A manager for a missing file neither connects nor creates the file, and its queries and
    // updates fail.
    EXPECT_FALSE(platform::files::exists(documentsPath("missing.db")));  // never created

    // 4096 bytes of 'x' are not an SQLite file, so no connection is made and the path is logged.
    writeFileBytes(documentsPath("broken.db"), std::string(4096, 'x'));
    auto broken = QXDatabaseManager::initWithName("broken");
    EXPECT_FALSE(broken->database());
    EXPECT_FALSE(broken->isValid());
    EXPECT_TRUE(log.contains("No connection to database at " + documentsPath("broken.db") + "."));
}

TEST_F(DatabaseManagerTest, ValidityNeedsBothTheConfigurationRowAndContent) {
    struct Case {
        ConfigFixture fixture;
        bool configValid, contentValid;
    };
    // The settings row alone decides configuration validity, and at least one item decides content
    // validity; isValid needs both.
    const Case cases[] = {
        {ConfigFixture().withItems(3).withSettings("<plist/>"), true, true},
        {ConfigFixture().withItems(3), false, true},
        {ConfigFixture().withItems(0).withSettings("<plist/>"), true, false},
    };
    for (const auto& c : cases) {
        writeConfigDatabase(documentsPath("config.db"), c.fixture);
        auto manager = QXDatabaseManager::initWithName("config");
        EXPECT_EQ(manager->isConfigDataValid(), c.configValid);
        EXPECT_EQ(manager->isContentItemsValid(), c.contentValid);
        EXPECT_EQ(manager->isValid(), c.configValid && c.contentValid);
    }
}

TEST_F(DatabaseManagerTest, VersionIsZeroWithoutRowsAndKeptWhenTheQueryFails) {
    writeConfigDatabase(documentsPath("config.db"), ConfigFixture().withVersion(5));
    auto manager = QXDatabaseManager::initWithName("config");
    EXPECT_EQ(manager->version(), 5);

    ASSERT_TRUE(manager->executeUpdate("delete from schema_version"));
    manager->fetchDatabaseVersion();
    // Once the rows are gone, the version reads 0.
    EXPECT_EQ(manager->version(), 0);

    ASSERT_TRUE(manager->executeUpdate("insert into schema_version values (9)"));
    manager->fetchDatabaseVersion();
    ASSERT_TRUE(manager->executeUpdate("drop table schema_version"));
    platform::LogCapture log;
    manager->fetchDatabaseVersion();
    // Fetching 9 and then querying a dropped table keeps the last good value, 9, and logs SQLite
    // error 1.
    EXPECT_EQ(manager->version(), 9);
    EXPECT_TRUE(log.contains("Database error 1: no such table: schema_version"));
}

TEST_F(DatabaseManagerTest, ConfigurationRowRoundTripsAndCreatesItsTable) {
    ConfigFixture fixture;
    writeConfigDatabase(documentsPath("config.db"), fixture);
    auto manager = QXDatabaseManager::initWithName("config");
    ASSERT_TRUE(manager->executeUpdate("drop table blobs"));
    // With the blobs table gone, there is no configuration to retrieve.
    EXPECT_FALSE(manager->retrieveConfiguration());

    Bytes first{'<', 'a', '/', '>'};
    Bytes second{'<', 'b', '/', '>'};
    // Persisting works even though blobs was dropped above.
    ASSERT_TRUE(manager->persistConfiguration(first));
    ASSERT_TRUE(manager->persistConfiguration(second));  // replaces the row
    EXPECT_EQ(manager->retrieveConfiguration(), second);
    // Counted over a separate connection: one row, because the second persist replaced the first.
    EXPECT_EQ(countRows(manager->path(), "blobs"), 1);
}

TEST_F(DatabaseManagerTest, OnlyTablesOfTheSchemaAreCounted) {
    writeConfigDatabase(documentsPath("config.db"));
    auto manager = QXDatabaseManager::initWithName("config");
    EXPECT_TRUE(manager->tableHasRows("content_item_details"));
    EXPECT_FALSE(manager->tableHasRows("blobs"));
    // sqlite_master is refused, as is a name carrying a second statement.
    EXPECT_FALSE(manager->tableHasRows("sqlite_master"));
    EXPECT_FALSE(manager->tableHasRows("content_items; drop table content_items"));
    // content_items still has its 3 rows, so the appended drop never ran.
    EXPECT_EQ(countRows(manager->path(), "content_items"), 3);
}

TEST_F(DatabaseManagerTest, FreshnessFollowsTheFileDateAndTheSyncPeriod) {
    const double now = loop().now();
    struct Case {
        double fileDate;
        std::int64_t syncPeriod;
        bool fresh;
    };
    // Worked cases with a 3600 s period: 59 minutes old is fresh, 61 minutes is stale. A future
    // date is fresh even with period 0, while a file 1 second old with period 0 is stale.
    const Case cases[] = {
        {now - 59 * 60, 3600, true},
        {now - 61 * 60, 3600, false},
        {now + 600, 0, true},  // a date in the future counts as fresh
        {0, 3600, false},      // a copied database stamped 1970
        {now - 1, 0, false},   // period 0: every start downloads
    };
    std::string path = documentsPath("config.db");
    writeConfigDatabase(path);
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::files::setModificationDate(path, c.fileDate));
        auto manager = QXDatabaseManager::initWithPath(path);
        manager->setSyncPeriod(c.syncPeriod);
        ASSERT_TRUE(manager->lastSync());
        // lastSync is the file's modification date.
        EXPECT_DOUBLE_EQ(manager->lastSync()->secondsSince1970, c.fileDate);
        // On a failure the file's offset from now is printed.
        EXPECT_EQ(manager->isDataFresh(), c.fresh) << c.fileDate - now;
    }
    // A manager without a file is never fresh.
    EXPECT_FALSE(QXDatabaseManager::initWithName("missing")->isDataFresh());
}

TEST_F(DatabaseManagerTest, ProgressFractionIsClampedAndSkippedWithoutALength) {
    // 50 of 200 gives 0.25. 300 of 200 is clamped to 1.0. A length of -1 or 0 gives no fraction.
    EXPECT_EQ(QXDatabaseManager::progressFraction(50, 200), 0.25);
    EXPECT_EQ(QXDatabaseManager::progressFraction(300, 200), 1.0);
    EXPECT_EQ(QXDatabaseManager::progressFraction(10, -1), std::nullopt);
    EXPECT_EQ(QXDatabaseManager::progressFraction(0, 0), std::nullopt);
}

// The same manager run with a tablet device.
class TabletDatabaseManagerTest : public HeadlessTest {
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device = platform::Device::tablet();
    }
};

TEST_F(TabletDatabaseManagerTest, TabletsUseTheirOwnConfigurationRow) {
    writeConfigDatabase(documentsPath("config.db"), ConfigFixture().withSettings("<phone/>"));
    auto manager = QXDatabaseManager::initWithName("config");
    // Tablets use the "settings_ipad" row, so the phone row written by the fixture is not found.
    EXPECT_EQ(manager->settingsRow(), "settings_ipad");
    EXPECT_FALSE(manager->retrieveConfiguration());
    ASSERT_TRUE(manager->persistConfiguration(Bytes{'t'}));
    EXPECT_EQ(manager->retrieveConfiguration(), Bytes{'t'});
    // Persisting on the tablet leaves the phone row untouched, as seen over a separate connection.
    EXPECT_EQ(firstValue(manager->path(), "select data from blobs where name = 'settings'"),
              "<phone/>");
}

}  // namespace
}  // namespace velmo::testing
