/*
 * Tests QXUtility's file helpers against the headless platform's directories. The cases cover
 * where persisted objects live, saving and loading archived Values, missing and undecodable
 * archives, temporary file names built from the loop's clock, and the backup-exclusion attribute.
 * Failures must appear in platform::LogCapture with the path involved. An archive that cannot be
 * decoded is renamed with a ".unreadable" suffix, not deleted.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "platform/Log.h"
#include "qxkernel/Utility/QXUtility.h"
#include "support/HeadlessTest.h"

namespace velmo {
namespace {

namespace files = platform::files;
using testing::HeadlessTest;

// Reads the whole file as bytes; for a missing file the result is an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates the file so that it holds exactly the given bytes, NULs included.
void writeRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(HeadlessTest, PersistedObjectPathIsInTheDocumentsDirectory) {
    // Both ways of writing the expected path must agree: the base name, a dot and the extension,
    // inside the documents directory.
    EXPECT_EQ(QXUtility::pathForPersistedObject("ArchivedContentItems", "plist"),
              platform().directories().documents() + "/ArchivedContentItems.plist");
    EXPECT_EQ(QXUtility::pathForPersistedObject("content", "db"), documentsPath("content.db"));
}

TEST_F(HeadlessTest, ArchiveRoundTripKeepsKeysAndValueTypes) {
    const std::string path = QXUtility::pathForPersistedObject("ArchivedContentItems", "plist");
    // The value mixes every kind the archive has to keep apart: a negative int, a float, a
    // boolean, a date, bytes, nested arrays, text with '<' and '&', and an empty dictionary.
    Value items = makeArray({
        Dictionary{{"_TITLE", "Caf\xc3\xa9 <opens> & more"},
                   {"_PK", -1},
                   {"_SCORE", 2.5},
                   {"_SAVED", true},
                   {"_TAGS", makeArray({"politics", "world"})},
                   {"_PUB", Date{1700000000}},
                   {"_THUMB", Bytes{0, 1, 254, 255}}},
        Dictionary{},
    });
    ASSERT_TRUE(QXUtility::saveObject(items, path));
    EXPECT_EQ(QXUtility::loadObjectFromPath(path), items);

    // A second save replaces the whole file.
    Value smaller = makeArray({"only"});
    ASSERT_TRUE(QXUtility::saveObject(smaller, path));
    EXPECT_EQ(QXUtility::loadObjectFromPath(path), smaller);
}

TEST_F(HeadlessTest, MissingArchiveAnswersNoneAndMovesNothing) {
    const std::string path = documentsPath("ReadStatusDigests.plist");
    EXPECT_FALSE(QXUtility::loadObjectFromPath(path));
    // A missing file is not treated as undecodable, so nothing is renamed.
    EXPECT_FALSE(files::exists(path + ".unreadable"));
}

TEST_F(HeadlessTest, UndecodableArchiveIsMovedAsideAndLogged) {
    const std::string path = documentsPath("ReadStatusDigests.plist");
    // The length 29 covers the whole literal, which is cut-off XML, so decoding fails.
    const std::string garbage("<plist><array><string>cut off", 29);
    writeRaw(path, garbage);

    platform::LogCapture capture;
    EXPECT_FALSE(QXUtility::loadObjectFromPath(path));

    // The original path is gone, and the renamed file holds the same bytes that were written.
    EXPECT_FALSE(files::exists(path));
    EXPECT_EQ(readAll(path + ".unreadable"), garbage);
    EXPECT_TRUE(capture.contains(path));

    // The next save starts a fresh file and leaves the old bytes alone.
    ASSERT_TRUE(QXUtility::saveObject(makeArray({"digest"}), path));
    EXPECT_EQ(QXUtility::loadObjectFromPath(path), makeArray({"digest"}));
    EXPECT_EQ(readAll(path + ".unreadable"), garbage);
}

TEST_F(HeadlessTest, SaveIntoAMissingDirectoryFailsAndIsLogged) {
    platform::LogCapture capture;
    // Missing parent directories are not created, so the save fails and the file name shows up in
    // the log.
    EXPECT_FALSE(QXUtility::saveObject(makeArray({1}), documentsPath("no/such/dir/x.plist")));
    EXPECT_TRUE(capture.contains("x.plist"));
}

TEST_F(HeadlessTest, TemporaryFileNameIsBaseNameAndTimeWithSixDecimals) {
    const std::string temporary = platform().directories().temporary();
    struct Case {
        double now;
        const char* base;
        std::string expected;
    };
    // The name is the base name followed by the time printed as "%f" with six decimals, so
    // 1797152400.1234567 rounds to .123457; a "/" in the base name becomes "_", so "../up" cannot
    // leave the directory.
    const Case cases[] = {
        {1700000000.25, "feed", "feed1700000000.250000"},
        {1700000000.0, "", "1700000000.000000"},
        {1797152400.1234567, "x", "x1797152400.123457"},
        {1700000000.5, "../up", ".._up1700000000.500000"},  // stays inside the directory
    };
    for (const auto& c : cases) {
        // setDate fixes the clock the helper reads, which makes the expected names exact.
        loop().setDate(c.now);
        EXPECT_EQ(QXUtility::temporaryFileNameFromBaseName(c.base), temporary + "/" + c.expected);
    }
}

TEST_F(HeadlessTest, BackupFlagIsAnAttributeOnAnExistingFile) {
    const std::string path = documentsPath("content.db");
    {
        platform::LogCapture capture;
        EXPECT_FALSE(QXUtility::setBackupFlag(true, path));  // not there yet
        EXPECT_TRUE(capture.contains(path));
    }

    writeRaw(path, "data");
    // Either flag value has to leave the attribute holding the single byte 1, as the checks below
    // require.
    bool marked = QXUtility::setBackupFlag(false, path);  // the flag does not matter
    unsigned char value[4] = {};
    ssize_t length = getxattr(path.c_str(), "user.velmo.exclude-from-backup", value, sizeof value);
    // The test skips only when marking failed because the file system refuses user attributes.
    if (!marked && length < 0 && errno == ENOTSUP) {
        GTEST_SKIP() << "the file system holding the test data takes no user attributes";
    }
    EXPECT_TRUE(marked);
    ASSERT_EQ(length, 1);
    EXPECT_EQ(value[0], 1);
}

}  // namespace
}  // namespace velmo
