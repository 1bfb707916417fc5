/*
 * Exercises the files helpers against a real directory. Each FilesTest case gets a fresh directory
 * from mkdtemp and works only inside it through path(). It then checks the sorted listing from
 * entries() to prove that no temporary or stray names were left behind. The atomic-write cases
 * cover replacement, binary content, kept permissions, and failure without side effects. The other
 * cases cover reads that answer none, moving a broken file aside with a log line, copy, move,
 * remove, modification dates, path joining and the single-component name check.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace velmo::platform {
namespace {

namespace fs = std::filesystem;

// A private directory for each test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    // mkdtemp fills in the trailing XXXXXX in place, which is why the pattern lives in a writable
    // std::string; if it fails, the assertion ends the test as a fatal failure before dir_ is set.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmo-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown; whatever
        // cannot be removed is left as is.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Sorting makes listings comparable, since directory iteration order is not defined.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporaryFiles) {
    const std::string target = path("prefs.plist");
    ASSERT_TRUE(files::writeAtomically(target, "first"));
    // The explicit length of 13 (six letters, the NUL, six letters) keeps the embedded NUL; a
    // plain literal would stop at it and lose "binary".
    ASSERT_TRUE(files::writeAtomically(target, std::string("second\0binary", 13)));
    EXPECT_EQ(files::read(target), std::string("second\0binary", 13));
    // Only the target name is left, so neither write left its temporary file beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"prefs.plist"});
    EXPECT_EQ(files::size(target), 13u);
}

TEST_F(FilesTest, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
    const std::string target = path("shared.txt");
    ASSERT_TRUE(files::writeAtomically(target, "a"));
    // 0644 is set explicitly so the check below depends on neither the process umask nor the mode
    // the first write chose.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    ASSERT_TRUE(files::writeAtomically(target, "b"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Masking with 0777 drops the file-type bits, leaving only the permission bits to compare.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldContentsAndNoLitter) {
    ASSERT_TRUE(files::createDirectories(path("taken")));
    ASSERT_TRUE(files::writeAtomically(path("taken/keep"), "kept"));
    // The target is a non-empty directory, so the final rename must fail.
    EXPECT_FALSE(files::writeAtomically(path("taken"), "new"));
    // The listing must still hold only "taken", so the temporary made for the failed write was
    // cleaned up.
    EXPECT_EQ(entries(), std::vector<std::string>{"taken"});
    EXPECT_EQ(files::read(path("taken/keep")), "kept");

    // A missing parent makes the write fail, and the check after it shows that writeAtomically
    // does not create parent directories.
    EXPECT_FALSE(files::writeAtomically(path("missing/dir/file"), "x"));
    EXPECT_FALSE(files::exists(path("missing")));
}

TEST_F(FilesTest, ReadsAnswerNoneForMissingFilesAndDirectories) {
    EXPECT_FALSE(files::read(path("nothing")));
    EXPECT_FALSE(files::readBytes(path("nothing")));
    // A directory reads as none, not as empty text.
    EXPECT_FALSE(files::read(dir_));
    EXPECT_FALSE(files::size(path("nothing")));
    EXPECT_FALSE(files::modificationDate(path("nothing")));

    ASSERT_TRUE(files::writeAtomically(path("bytes"), std::string("\x00\xFF", 2)));
    // readBytes returns both raw bytes in order, the zero byte first.
    EXPECT_EQ(files::readBytes(path("bytes")), (Bytes{0x00, 0xFF}));
    ASSERT_TRUE(files::writeAtomically(path("empty"), ""));
    // An empty file reads as an empty string, which is distinct from the none a missing file
    // gives.
    EXPECT_EQ(files::read(path("empty")), "");
}

TEST_F(FilesTest, MoveAsideKeepsTheFileAndLogsWhy) {
    const std::string stored = path("ReadStatusDigests.plist");
    ASSERT_TRUE(files::writeAtomically(stored, "broken"));
    // An earlier .unreadable copy exists first, so the test shows that moving aside replaces it
    // with the current file's contents.
    ASSERT_TRUE(files::writeAtomically(stored + ".unreadable", "older broken copy"));

    LogCapture log;
    files::moveAside(stored, "not a property list");
    EXPECT_FALSE(files::exists(stored));
    EXPECT_EQ(files::read(stored + ".unreadable"), "broken");
    EXPECT_TRUE(log.contains(stored));
    EXPECT_TRUE(log.contains("not a property list"));

    log.clear();
    // Moving aside a missing file creates nothing but still logs the path.
    files::moveAside(path("absent"), "whatever");
    EXPECT_FALSE(files::exists(path("absent.unreadable")));
    EXPECT_TRUE(log.contains("absent"));
}

TEST_F(FilesTest, CopyMoveAndRemove) {
    ASSERT_TRUE(files::writeAtomically(path("a"), "alpha"));
    ASSERT_TRUE(files::writeAtomically(path("b"), "old"));
    // copy overwrites an existing destination.
    EXPECT_TRUE(files::copy(path("a"), path("b")));
    EXPECT_EQ(files::read(path("b")), "alpha");
    EXPECT_FALSE(files::copy(path("missing"), path("c")));
    EXPECT_FALSE(files::exists(path("c")));

    EXPECT_TRUE(files::move(path("b"), path("moved")));
    EXPECT_FALSE(files::exists(path("b")));
    EXPECT_EQ(files::read(path("moved")), "alpha");
    // A second move of the same source fails because the source is already gone.
    EXPECT_FALSE(files::move(path("b"), path("again")));

    ASSERT_TRUE(files::createDirectories(path("tree/inner")));
    ASSERT_TRUE(files::writeAtomically(path("tree/inner/f"), "x"));
    // Copying a directory copies its whole tree.
    EXPECT_TRUE(files::copy(path("tree"), path("tree2")));
    EXPECT_EQ(files::read(path("tree2/inner/f")), "x");
    EXPECT_TRUE(files::isDirectory(path("tree")));
    EXPECT_TRUE(files::remove(path("tree")));
    EXPECT_FALSE(files::exists(path("tree")));
    EXPECT_TRUE(files::remove(path("tree")));  // already gone counts as removed
    // The listing shows that "b" and "tree" are gone and that the failed copy and move created no
    // "c" or "again".
    EXPECT_EQ(entries(), (std::vector<std::string>{"a", "moved", "tree2"}));
}

TEST_F(FilesTest, ModificationDateRoundTrips) {
    ASSERT_TRUE(files::writeAtomically(path("f"), "x"));
    // A quarter second is exactly representable in a double, so the round trip also shows that
    // sub-second precision survives.
    ASSERT_TRUE(files::setModificationDate(path("f"), 1600000000.25));
    const auto when = files::modificationDate(path("f"));
    ASSERT_TRUE(when);
    EXPECT_DOUBLE_EQ(*when, 1600000000.25);
    EXPECT_FALSE(files::setModificationDate(path("missing"), 1));
}

// Separators at the joint collapse to one, so "/docs//" plus "/file" gives "/docs/file"; an empty
// side yields the other side unchanged, so "" plus "file" gives "file" with no leading slash.
TEST(FilesPaths, JoinUsesExactlyOneSlash) {
    const struct {
        const char* a;
        const char* b;
        const char* joined;
    } cases[] = {
        {"/docs", "file", "/docs/file"},
        {"/docs/", "file", "/docs/file"},
        {"/docs//", "/file", "/docs/file"},
        {"/", "file", "/file"},
        {"", "file", "file"},
        {"/docs", "", "/docs"},
        {"rel", "a/b", "rel/a/b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::join(c.a, c.b), c.joined) << c.a << " + " << c.b;
    }
}

// A safe name is non-empty, has no slash or NUL, and is neither "." nor ".."; a name that merely
// starts with dots, like "..hidden", is allowed.
TEST(FilesPaths, OnlySinglePathComponentsAreSafe) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"package", true},  {"image.png", true},
        {"..hidden", true}, {"", false},
        {".", false},       {"..", false},
        {"a/b", false},     {"/abs", false},
        {"../up", false},   {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files::isSinglePathComponent(c.name), c.safe) << c.name;
    }
}

}  // namespace
}  // namespace velmo::platform
