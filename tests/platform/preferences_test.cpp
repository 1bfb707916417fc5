// The preferences store: registered against stored values, persistence over
// a restart, unreadable files and the flag rule.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "support/HeadlessTest.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

using platform::Preferences;
using velmo::testing::HeadlessTest;
using velmo::testing::TempDir;

// Writes the contents byte for byte, replacing any existing file; the stream is a temporary, so it
// is flushed and closed before the function returns.
void writeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// Returns the whole file as raw bytes, or an empty string when it cannot be opened, so a
// moved-aside file can be compared with what was written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PreferencesTest, RegisteredValuesAnswerAbsentKeysAndAreNeverStored) {
    TempDir dir;
    std::string path = dir.file("prefs.plist");
    {
        // The store lives only in this block; leaving it writes the file that plist::readFile
        // examines below.
        Preferences prefs(path);
        // Registered values answer reads for keys with nothing stored but are not stored
        // themselves, so FontSize reads 14 while hasStoredValue stays false.
        prefs.registerDefaults({{"FontSize", 14}, {"SHOW_FTUE_HELP_OVERLAY", "YES"}});
        EXPECT_EQ(prefs.integerForKey("FontSize"), 14);
        EXPECT_FALSE(prefs.hasStoredValue("FontSize"));

        prefs.setObject("FontSize", 18);
        EXPECT_EQ(prefs.integerForKey("FontSize"), 18);
        EXPECT_TRUE(prefs.hasStoredValue("FontSize"));

        prefs.removeObjectForKey("FontSize");
        EXPECT_EQ(prefs.integerForKey("FontSize"), 14);  // the registered value again
        prefs.setObject("Other", "x");
        // After the removal only "Other" has a stored value; neither registered key shows up in
        // storedValues.
        EXPECT_EQ(prefs.storedValues().keys(), std::vector<std::string>{"Other"});
    }
    auto written = plist::readFile(path);
    ASSERT_TRUE(written && written->isDictionary());
    // The written file holds stored values only, so neither registered key reaches disk.
    EXPECT_FALSE(written->dictionary()->contains("FontSize"));
    EXPECT_FALSE(written->dictionary()->contains("SHOW_FTUE_HELP_OVERLAY"));
    EXPECT_EQ((*written)["Other"], Value("x"));
}

TEST(PreferencesTest, StoredValuesOfEveryKindSurviveARestartOfTheStore) {
    TempDir dir;
    std::string path = dir.file("prefs.plist");
    Dictionary nested{{"lat", 40.5}, {"city", "Springfield"}};
    {
        Preferences prefs(path);
        prefs.setObject("String", "hello");
        prefs.setObject("Integer", 42);
        prefs.setObject("Real", 2.5);
        prefs.setBool("Bool", true);
        prefs.setObject("Date", Date{1797152400});
        prefs.setObject("Data", Bytes{0, 1, 254});
        prefs.setObject("Array", makeArray({"a", 1}));
        prefs.setObject("Dictionary", Value(nested));
        // synchronize returns true once the file is written; the store below then reads each kind
        // back with its typed reader.
        EXPECT_TRUE(prefs.synchronize());
    }
    // A fresh store on the same path loads what the first one wrote, so every value checked here
    // has gone through the file.
    Preferences again(path);
    EXPECT_EQ(again.stringForKey("String"), "hello");
    EXPECT_EQ(again.integerForKey("Integer"), 42);
    EXPECT_EQ(again.doubleForKey("Real"), 2.5);
    EXPECT_TRUE(again.boolForKey("Bool"));
    EXPECT_EQ(again.objectForKey("Date").date(), Date{1797152400});
    EXPECT_EQ(again.dataForKey("Data"), (Bytes{0, 1, 254}));
    EXPECT_EQ(again.arrayForKey("Array"), (Array{"a", 1}));
    EXPECT_EQ(again.dictionaryForKey("Dictionary"), nested);
}

TEST(PreferencesTest, WritesOnlyOnSynchronizeOrWhenTheStoreGoes) {
    TempDir dir;
    std::string path = dir.file("prefs.plist");
    // prefs stays alive for the whole test, so nothing writes the file until synchronize is
    // called.
    Preferences prefs(path);
    prefs.setObject("Key", "value");
    {
        // A second store opened before synchronize reads the file as it still is, without the
        // unsaved key.
        Preferences reader(path);
        EXPECT_FALSE(reader.hasStoredValue("Key"));
    }
    ASSERT_TRUE(prefs.synchronize());
    Preferences reader(path);
    EXPECT_TRUE(reader.hasStoredValue("Key"));
}

TEST(PreferencesTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // Two ways to fail: bytes that do not parse as a property list, and a valid property list
    // whose top level is an array rather than a dictionary.
    const Case cases[] = {
        {"not a property list", "this is not a property list \x01\x02"},
        {"not a dictionary", plist::toXml(makeArray({"a", "b"}))},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string path = dir.file("prefs.plist");
        // Each case gets its own directory, so a leftover .unreadable file from the other case
        // cannot match.
        writeFile(path, c.contents);
        platform::LogCapture logs;
        {
            Preferences prefs(path);
            EXPECT_TRUE(prefs.storedValues().empty()) << c.name;
            // Writing to the fresh store and closing it puts a new file at the original path,
            // which the reopened store then reads as 1.
            prefs.setObject("Fresh", 1);
        }
        EXPECT_FALSE(logs.lines().empty()) << c.name;
        // The bad file is kept unchanged beside the path, with ".unreadable" appended to its name.
        EXPECT_EQ(readFile(path + ".unreadable"), c.contents) << c.name;
        Preferences again(path);
        EXPECT_EQ(again.integerForKey("Fresh"), 1) << c.name;
    }
}

TEST(PreferencesTest, FlagsReadByTheFlagRule) {
    struct Case {
        Value stored;
        bool expected;
    };
    // By these cases, a string is true when it starts with Y or T in either case, or when after
    // leading spaces it reads as a nonzero integer ("  05", "-1"); "00", "" and other words are
    // false; numbers are true when nonzero; an array is false.
    const Case cases[] = {
        {"YES", true},
        {"NO", false},
        {"yes", true},
        {"true", true},
        {"T", true},
        {"false", false},
        {"1", true},
        {"0", false},
        {"  05", true},
        {"-1", true},
        {"00", false},
        {"", false},
        {"maybe", false},
        {1, true},
        {0, false},
        {2.5, true},
        {true, true},
        {false, false},
        {makeArray({"YES"}), false},
    };
    TempDir dir;
    Preferences prefs(dir.file("prefs.plist"));
    for (const auto& c : cases) {
        // One key is rewritten for every case, so each read sees only that case's value.
        prefs.setObject("Flag", c.stored);
        // The failure message shows the stored value as a string, or "?" for kinds such as the
        // array that have no string reading.
        EXPECT_EQ(prefs.boolForKey("Flag"), c.expected) << prefs.stringForKey("Flag").value_or("?");
    }
    prefs.removeObjectForKey("Flag");
    // With nothing stored and nothing registered, the flag reads as false.
    EXPECT_FALSE(prefs.boolForKey("Flag"));
}

TEST(PreferencesTest, TypedReadsTreatOtherKindsAsAbsent) {
    TempDir dir;
    Preferences prefs(dir.file("prefs.plist"));
    prefs.setObject("Number", 3);
    prefs.setObject("Text", "42abc");
    prefs.setObject("List", makeArray({1}));
    // A number reads as its string form, while a list has no string reading and gives nullopt.
    EXPECT_EQ(prefs.stringForKey("Number"), "3");
    EXPECT_EQ(prefs.stringForKey("List"), std::nullopt);
    // A string with leading digits reads as that integer: "42abc" gives 42.
    EXPECT_EQ(prefs.integerForKey("Text"), 42);
    EXPECT_EQ(prefs.arrayForKey("Text"), std::nullopt);
    EXPECT_EQ(prefs.dictionaryForKey("List"), std::nullopt);
    EXPECT_EQ(prefs.dataForKey("Text"), std::nullopt);
    // A missing key gives a null Value rather than failing.
    EXPECT_TRUE(prefs.objectForKey("Missing").isNull());
}

TEST(PreferencesTest, SettingNullRemovesAndTheObserverHearsEveryWrite) {
    TempDir dir;
    Preferences prefs(dir.file("prefs.plist"));
    std::vector<std::pair<std::string, Value>> writes;
    // The observer receives each write as key and new value, including a null value when the key
    // is removed.
    prefs.setWriteObserver([&](const std::string& key, const Value& value) {
        writes.emplace_back(key, value);
        EXPECT_EQ(prefs.objectForKey(key), value);  // called without the lock, after the change
    });
    prefs.setObject("A", "1");
    // Setting a null Value removes the key and still reaches the observer, as the second write.
    prefs.setObject("A", Value());
    prefs.removeObjectForKey("A");  // nothing stored: no write
    EXPECT_FALSE(prefs.hasStoredValue("A"));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], (std::pair<std::string, Value>{"A", "1"}));
    EXPECT_TRUE(writes[1].second.isNull());
}

TEST(PreferencesTest, SynchronizeReportsAFileItCannotWrite) {
    TempDir dir;
    writeFile(dir.file("blocker"), "a file where a directory should be");
    platform::LogCapture logs;
    // The parent of this path is a plain file, so the store cannot create the directory and the
    // write fails.
    Preferences prefs(dir.file("blocker/prefs.plist"));
    prefs.setObject("A", 1);
    // synchronize reports the failure by returning false and logs it.
    EXPECT_FALSE(prefs.synchronize());
    EXPECT_FALSE(logs.lines().empty());
}

TEST_F(HeadlessTest, PreferencesPersistAcrossARestartOfThePlatform) {
    preferences().registerDefaults({{"Registered", "YES"}});
    // The timestamp comes from the virtual clock, which the restart does not move, so the same
    // loop().now() compares equal afterwards.
    preferences().setObject("_FirstRunTimestamp", loop().now());
    restartPlatform();
    EXPECT_EQ(preferences().doubleForKey("_FirstRunTimestamp"), loop().now());
    // Registered values live only in memory: after restartPlatform the key reads as null until it
    // is registered again.
    EXPECT_TRUE(preferences().objectForKey("Registered").isNull());
}

}  // namespace
}  // namespace velmo
