// velmo-make-db with generated items: generated
// databases follow the same layout as the shipped one, the same seed always
// gives the same database, and malformed sources are refused without
// touching an existing file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "configdb/ConfigContent.h"
#include "configdb/ConfigContentJson.h"
#include "configdb/ConfigDatabaseWriter.h"
#include "bundle/ConfigDatabaseChecks.h"
#include "support/TempDir.h"

namespace velmo::testing {
namespace {

// Runs velmo-make-db; answers its exit status.
int generate(const std::string& out, int items, int seed) {
    // The binary path and the output path are quoted so spaces in the build or temporary folders
    // survive the shell, and the tool's normal output is thrown away.
    const std::string command = std::string("'") + VELMO_BIN_DIR + "/velmo-make-db' --items " +
                                std::to_string(items) + " --seed " + std::to_string(seed) +
                                " --out '" + out + "' > /dev/null";
    // The shell's status is 0 only when the tool exits successfully.
    return std::system(command.c_str());
}

// Every row of every table, in a fixed order.
std::vector<std::vector<std::string>> dump(const std::string& path) {
    ReadOnlyDatabase db(path);
    std::vector<std::vector<std::string>> all;
    // The fixed ORDER BY clauses make the dump independent of insertion order, and hex(data) turns
    // blobs into text because rows reads every column as text.
    for (const char* sql :
         {"SELECT * FROM content_items ORDER BY id",
          "SELECT * FROM content_item_details ORDER BY id", "SELECT * FROM schema_version",
          "SELECT name, hex(data) FROM blobs ORDER BY name"})
        for (auto& row : db.rows(sql))
            all.push_back(std::move(row));
    return all;
}

// Counts the rows whose ids are 1000 or higher; the seed test expects exactly as many as the items
// it asked for, and a failed query counts as 0.
std::size_t leafCount(const std::string& path) {
    ReadOnlyDatabase db(path);
    return std::stoul(
        db.scalar("SELECT COUNT(*) FROM content_items WHERE id >= 1000").value_or("0"));
}

TEST(SampleGenerator, SameSeedGivesTheSameDatabase) {
    TempDir dir;
    ASSERT_EQ(generate(dir.file("a.db"), 3000, 7), 0);
    ASSERT_EQ(generate(dir.file("b.db"), 3000, 7), 0);
    ASSERT_EQ(generate(dir.file("c.db"), 3000, 8), 0);
    const auto a = dump(dir.file("a.db"));
    EXPECT_EQ(leafCount(dir.file("a.db")), 3000u);
    // Two runs with seed 7 must agree row for row.
    EXPECT_EQ(a, dump(dir.file("b.db")));
    // Seed 8 must change at least one row, which shows that the seed reaches the output.
    EXPECT_NE(a, dump(dir.file("c.db")));
}

TEST(SampleGenerator, WritesTheShippedLayout) {
    TempDir dir;
    const std::string path = dir.file("gen.db");
    ASSERT_EQ(generate(path, 2500, 11), 0);
    ReadOnlyDatabase db(path);
    ASSERT_TRUE(db.isOpen());
    expectSchema(db);
    expectTree(db);
    expectDetailsShareIds(db);
    expectTagScheme(db);
    expectKindData(db);
    // Lists group by title, so a repeated title would hide rows.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM (SELECT title FROM content_items WHERE tags IS NOT "
                        "NULL GROUP BY title HAVING COUNT(*) > 1)"),
              "0");
    // The configuration rows are the shipped ones.
    ReadOnlyDatabase shipped(std::string(VELMO_BUNDLE_DIR) + "/Velmo.db");
    // The generated database must carry the shipped bytes for both configuration rows.
    for (const char* row : {"settings", "settings_ipad"})
        EXPECT_EQ(db.blob(row), shipped.blob(row)) << row;
}

TEST(SampleGenerator, RefusesBadArguments) {
    TempDir dir;
    // Each argument list must be refused: a count that is not a number, no --out, a negative seed
    // and an unknown option.
    for (const char* arguments : {"--items many --out x.db", "--items 10", "--seed -1 --out x.db",
                                  "--bogus 1 --out x.db"}) {
        // Running from inside the temporary folder puts any relative x.db there, where the check
        // after the loop can find it.
        const std::string command = std::string("cd '") + dir.path() + "' && '" + VELMO_BIN_DIR +
                                    "/velmo-make-db' " + arguments + " 2> /dev/null";
        EXPECT_NE(std::system(command.c_str()), 0) << arguments;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.db")));
}

TEST(ContentDescription, RefusesMalformedEntries) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"feeds\": [{\"category\": \"topics\", \"key\": \"a\", \"items\": [{\"kind\": \"poem\", "
         "\"title\": \"x\"}]}]}",
         "unknown item kind"},
        {"{\"feeds\": [{\"category\": \"topics\", \"key\": \"a\", \"items\": [{\"kind\": "
         "\"tweet\", \"title\": \"x\"}]}]}",
         "has no text"},
        {"{\"feeds\": [{\"category\": \"topics\", \"title\": \"A\"}]}", "has no key"},
        {"{\"feeds\": [{\"category\": \"topics\", \"key\": \"a\", \"items\": [{\"title\": 5}]}]}",
         "must be a string"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A case passes only if it is refused and the error names the expected reason, so a
        // refusal for another cause still fails.
        EXPECT_FALSE(configdb::readContentSource(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave: " << error;
    }

    // Keys name sections across databases, so two feeds may not share one.
    configdb::ContentSource source;
    // Both feeds use the key politics, under different categories.
    source.feeds = {{"topics", "politics", "Politics", "", "", "", {}},
                    {"shows", "politics", "P", "", "", "", {}}};
    std::string error;
    EXPECT_FALSE(configdb::expandContent(source, &error));
    EXPECT_NE(error.find("duplicate key"), std::string::npos) << error;
    // An invalid category must now be reported, even though the second feed still shares its key.
    source.feeds[1].category = "radio";
    EXPECT_FALSE(configdb::expandContent(source, &error));
    EXPECT_NE(error.find("unknown category"), std::string::npos) << error;
    // A key becomes a tag that list queries paste between bars and quotes.
    source.feeds[1] = {"shows", "late'show", "Late", "", "", "", {}};
    EXPECT_FALSE(configdb::expandContent(source, &error));
    EXPECT_NE(error.find("not a plain key"), std::string::npos) << error;
}

TEST(ConfigDatabaseWriter, FailedWriteKeepsTheExistingFile) {
    TempDir dir;
    const std::string path = dir.file("Velmo.db");
    configdb::ContentSource source;
    source.feeds = {{"topics", "politics", "Politics", "Desk", "", "", {{}}}};
    source.feeds[0].items[0].title = "A story";
    std::string error;
    // Expanding one feed with one titled item gives the rows for a small valid database.
    auto rows = configdb::expandContent(source, &error);
    ASSERT_TRUE(rows) << error;
    ASSERT_TRUE(configdb::writeConfigDatabase(path, *rows, {{"settings", "<plist/>"}}, &error))
        << error;
    // Kept to show that the failed write below changes nothing.
    const auto before = dump(path);

    // Two rows with one id: the insert fails half-way through.
    auto broken = *rows;
    // Appending a copy of the last item gives two rows with one id.
    broken.items.push_back(broken.items.back());
    EXPECT_FALSE(configdb::writeConfigDatabase(path, broken, {}, &error));
    EXPECT_NE(error.find("cannot insert item"), std::string::npos) << error;
    // The file must keep exactly the rows of the first write.
    EXPECT_EQ(dump(path), before);
    // Nothing else is left in the folder.
    std::size_t files = 0;
    // The folder must still hold only Velmo.db, so the failed write leaves no other file behind.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace velmo::testing
