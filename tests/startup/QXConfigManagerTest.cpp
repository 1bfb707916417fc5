// The configuration store: loading from a database's "blobs" row, merging a
// downloaded configuration over the current one, writing it back, and the
// sections it hands out.

#include <gtest/gtest.h>

#include "platform/PropertyList.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "startup/StartupFixture.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

// Two sections used both as database content and as expected store contents; "ConfigDatabase"
// nests a dictionary so tests can read a number two levels deep.
Dictionary sampleConfiguration() {
    return Dictionary{
        {"ConfigDatabase", Value(Dictionary{{"SyncPeriod", Value(600)}})},
        {"Links", Value(Dictionary{{"AppUrl", Value("http://example.invalid/app")}})},
    };
}

using QXConfigManagerTest = HeadlessTest;

TEST_F(QXConfigManagerTest, LoadsTheSettingsRowOfADatabase) {
    // Writes the settings into the "blobs" row of Config.db with one content item;
    // initWithName("Config") opens that file by its name without extension.
    writeConfigDatabase(documentsPath("Config.db"), sampleConfiguration(), 1);
    auto database = QXDatabaseManager::initWithName("Config");

    ASSERT_TRUE(QXConfigManager::configureWithDatabase(*database));
    EXPECT_EQ(QXConfigManager::configForKey("ConfigDatabase")["SyncPeriod"].intValue(), 600);
    EXPECT_TRUE(QXConfigManager::containsKey("Links"));
    EXPECT_FALSE(QXConfigManager::containsKey("Missing"));
    // A missing key yields a null Value rather than an error.
    EXPECT_TRUE(QXConfigManager::configForKey("Missing").isNull());
}

// Without the merge flag, loading replaces the whole store: the earlier "Old" section is gone and
// the store equals the database's dictionary exactly.
TEST_F(QXConfigManagerTest, LoadingWithoutMergeReplacesEverySection) {
    QXConfigManager::configureWithDictionary(Dictionary{{"Old", Value(1)}});
    writeConfigDatabase(documentsPath("Config.db"), sampleConfiguration(), 1);
    auto database = QXDatabaseManager::initWithName("Config");

    ASSERT_TRUE(QXConfigManager::configureWithDatabase(*database));
    EXPECT_FALSE(QXConfigManager::containsKey("Old"));
    EXPECT_EQ(*QXConfigManager::configuration(), sampleConfiguration());
}

// Every way of failing leaves the store exactly as it was.
TEST_F(QXConfigManagerTest, RejectedInputLeavesTheStoreUnchanged) {
    QXConfigManager::configureWithDictionary(sampleConfiguration());
    // A copy, so later changes to the store cannot alter what the final check compares against.
    const Dictionary before = *QXConfigManager::configuration();

    // Six rejections follow: bytes that are no property list, a property list whose root is an
    // array, a null Value, a database without a blobs table, one whose only row has another name,
    // and a file that was never written.
    std::string notAPlist = "this is not a property list";
    EXPECT_FALSE(QXConfigManager::configureWithData(Bytes(notAPlist.begin(), notAPlist.end())));
    std::string arrayPlist = plist::toXml(makeArray({"a", "b"}));
    EXPECT_FALSE(QXConfigManager::configureWithData(Bytes(arrayPlist.begin(), arrayPlist.end())));
    EXPECT_FALSE(QXConfigManager::configureWithDictionary(Value()));

    // std::nullopt makes writeConfigDatabase skip the blobs table altogether.
    writeConfigDatabase(documentsPath("NoBlobs.db"), std::nullopt, 1);
    auto noBlobs = QXDatabaseManager::initWithName("NoBlobs");
    EXPECT_FALSE(QXConfigManager::configureWithDatabase(*noBlobs));

    // The row is named "other", not the row the store reads; even with merge set, a failed read
    // changes nothing.
    writeConfigDatabase(documentsPath("OtherRow.db"), Dictionary{{"X", Value(1)}}, 1, "other");
    auto otherRow = QXDatabaseManager::initWithName("OtherRow");
    EXPECT_FALSE(QXConfigManager::configureWithDatabase(*otherRow, true));

    // initWithName still returns an object for a file that does not exist; the failure shows only
    // when configureWithDatabase reads it.
    auto missing = QXDatabaseManager::initWithName("DoesNotExist");
    EXPECT_FALSE(QXConfigManager::configureWithDatabase(*missing));

    EXPECT_EQ(*QXConfigManager::configuration(), before);
}

// Merge rules: dictionaries merge key by key with the new value winning (x kept, y 2 becomes 3, z
// added); arrays are replaced, not appended ([1, 2] becomes [5]); a value of another type is
// replaced (C's text becomes a dictionary); sections absent from the new dictionary stay.
TEST_F(QXConfigManagerTest, MergeLaysTheNewConfigurationOverTheCurrentOne) {
    QXConfigManager::configureWithDictionary(Dictionary{
        {"A", Value(Dictionary{{"x", Value(1)}, {"y", Value(2)}})},
        {"B", makeArray({1, 2})},
        {"C", Value("text")},
        {"OnlyBase", Value(true)},
    });
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{
            {"A", Value(Dictionary{{"y", Value(3)}, {"z", Value(4)}})},
            {"B", makeArray({5})},
            {"C", Value(Dictionary{{"now", Value("a dictionary")}})},
        },
        true));

    EXPECT_EQ(QXConfigManager::configForKey("A"),
              Value(Dictionary{{"x", Value(1)}, {"y", Value(3)}, {"z", Value(4)}}));
    EXPECT_EQ(QXConfigManager::configForKey("B"), makeArray({5}));
    EXPECT_EQ(QXConfigManager::configForKey("C"),
              Value(Dictionary{{"now", Value("a dictionary")}}));
    EXPECT_TRUE(QXConfigManager::configForKey("OnlyBase").boolValue());
}

// Values handed out earlier keep their contents: after SyncPeriod merges from 600 to 5, both the
// section copy and the configuration() snapshot still read 600, while a new lookup reads 5.
TEST_F(QXConfigManagerTest, ASectionHandedOutKeepsItsVersion) {
    QXConfigManager::configureWithDictionary(sampleConfiguration());
    Value kept = QXConfigManager::configForKey("ConfigDatabase");
    auto snapshot = QXConfigManager::configuration();

    QXConfigManager::configureWithDictionary(
        Dictionary{{"ConfigDatabase", Value(Dictionary{{"SyncPeriod", Value(5)}})}}, true);

    EXPECT_EQ(kept["SyncPeriod"].intValue(), 600);
    EXPECT_EQ((*snapshot)["ConfigDatabase"]["SyncPeriod"].intValue(), 600);
    EXPECT_EQ(QXConfigManager::configForKey("ConfigDatabase")["SyncPeriod"].intValue(), 5);
}

TEST_F(QXConfigManagerTest, PersistWritesTheWholeStoreAsXmlIntoTheRow) {
    writeConfigDatabase(documentsPath("Target.db"), Dictionary{{"Stale", Value(1)}}, 1);
    auto database = QXDatabaseManager::initWithName("Target");
    QXConfigManager::configureWithDictionary(sampleConfiguration());

    // Persisting replaces the "Stale" row with the whole store, encoded as an XML property list.
    ASSERT_TRUE(QXConfigManager::persistToDatabase(*database));
    // Written twice: the row is replaced, not duplicated.
    ASSERT_TRUE(QXConfigManager::persistToDatabase(*database));

    std::optional<Bytes> stored = database->retrieveConfiguration();
    ASSERT_TRUE(stored);
    std::string text(stored->begin(), stored->end());
    // The stored bytes are XML, not a binary property list.
    EXPECT_NE(text.find("<plist"), std::string::npos);
    EXPECT_EQ(readSettings(documentsPath("Target.db")), Value(sampleConfiguration()));

    // A new start reads it back.
    restartApplication();
    ASSERT_TRUE(QXConfigManager::configureWithDatabase(*database));
    EXPECT_EQ(*QXConfigManager::configuration(), sampleConfiguration());
}

// The store starts empty here; persisting it fails and leaves the file without even a blobs table.
TEST_F(QXConfigManagerTest, PersistingAnEmptyStoreWritesNothing) {
    writeConfigDatabase(documentsPath("Empty.db"), std::nullopt, 1);
    auto database = QXDatabaseManager::initWithName("Empty");

    EXPECT_FALSE(QXConfigManager::persistToDatabase(*database));
    EXPECT_FALSE(database->retrieveConfiguration());
    // Not even the table was made.
    EXPECT_FALSE(database->executeQuery("SELECT * FROM blobs"));
}

// Runs the headless platform as a tablet, on which the store reads and writes the tablet row name
// used below instead of "settings".
class TabletConfigManagerTest : public QXConfigManagerTest {
    void adjustOptions(platform::HeadlessOptions& options) override {
        options.device = platform::Device::tablet();
    }
};

// On a tablet, a database carrying only the "settings" row is rejected; persisting into that same
// file adds the tablet row and leaves the "settings" row as it was.
TEST_F(TabletConfigManagerTest, ReadsAndWritesTheTabletRowOnly) {
    writeConfigDatabase(documentsPath("Phone.db"), sampleConfiguration(), 1, "settings");
    auto phoneOnly = QXDatabaseManager::initWithName("Phone");
    EXPECT_FALSE(QXConfigManager::configureWithDatabase(*phoneOnly));

    writeConfigDatabase(documentsPath("Tablet.db"), Dictionary{{"Tablet", Value(true)}}, 1,
                        "settings_ipad");
    auto tablet = QXDatabaseManager::initWithName("Tablet");
    ASSERT_TRUE(QXConfigManager::configureWithDatabase(*tablet));
    EXPECT_TRUE(QXConfigManager::configForKey("Tablet").boolValue());

    ASSERT_TRUE(QXConfigManager::persistToDatabase(*phoneOnly));
    EXPECT_EQ(readSettings(documentsPath("Phone.db"), "settings_ipad"),
              Value(Dictionary{{"Tablet", Value(true)}}));
    EXPECT_EQ(readSettings(documentsPath("Phone.db"), "settings"), Value(sampleConfiguration()));
}

}  // namespace
}  // namespace velmo::testing
