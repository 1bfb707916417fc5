// Finding what runs that ended left behind: private temporary directories
// whose owner is gone, and temporary names of writes that never finished.

#include "platform/Leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/Bundle.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace velmo::platform {
namespace {

namespace fs = std::filesystem;

// Lists the plain names in a directory, sorted so that comparisons ignore iteration order.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Leftovers, OnlyTheTemporaryDirectoriesOfEndedRunsAreRemoved) {
    testing::TempDir parent;
    // Only "velmo-run-" directories are candidates, so "velmo-abc123" and "other" lack the prefix,
    // and "velmo-run-file01" is a file and is kept.
    for (const char* name :
         {"velmo-run-ended1", "velmo-run-alive1", "velmo-run-own001", "velmo-abc123", "other"}) {
        ASSERT_TRUE(files::createDirectories(parent.file(name) + "/inside"));
    }
    files::writeAtomically(parent.file("velmo-run-file01"), "a file, not a directory");
    // A running process holds its directory's lock.
    ASSERT_TRUE(leftovers::lockTemporaryDirectory(parent.file("velmo-run-alive1")));

    // The last argument 0 keeps just-made directories from being held back; the call at the end,
    // made without it, removes nothing even though alive1 is unlocked by then.
    auto removed = leftovers::removeAbandonedTemporaryDirectories(
        parent.path(), parent.file("velmo-run-own001"), 0);
    // Only ended1 goes, because alive1 holds its lock and own001 is the caller's own directory.
    EXPECT_EQ(removed, std::vector<std::string>{parent.file("velmo-run-ended1")});
    EXPECT_EQ(namesIn(parent.path()),
              (std::vector<std::string>{"other", "velmo-abc123", "velmo-run-alive1",
                                        "velmo-run-file01", "velmo-run-own001"}));
    // A directory just made (its owner may not have locked it yet) waits.
    leftovers::unlockTemporaryDirectory(parent.file("velmo-run-alive1"));
    EXPECT_TRUE(leftovers::removeAbandonedTemporaryDirectories(parent.path(), "").empty());
}

TEST(Leftovers, TheProcessPrivateDirectoryIsLockedWhileItsDirectoriesLive) {
    testing::TempDir data;
    std::string temporary;
    {
        // Directories makes its temporary directory on construction and removes it on destruction,
        // so its lock is probed inside this scope.
        Directories directories(data.path());
        temporary = directories.temporary();
        EXPECT_TRUE(fs::path(temporary).filename().string().starts_with("velmo-run-"));
        EXPECT_TRUE(namesIn(temporary).empty());  // nothing written into it
        const int probe = ::open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(probe, 0);
        // flock locks belong to the open file description, so a fresh open with LOCK_NB fails
        // while Directories holds the lock.
        EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
        ::close(probe);
    }
    // Leaving the scope destroyed directories, and with it the directory.
    EXPECT_FALSE(files::exists(temporary));
}

TEST(Leftovers, TemporaryNamesOfInterruptedWritesAreRemovedAndNothingElse) {
    testing::TempDir documents;
    const std::vector<std::string> interrupted = {".Velmo.db.Ab12Cd", "Velmo.db.download-12",
                                                  ".Velmo.db.download-3.zz99ZZ",
                                                  "Velmo.db.copying"};
    // Each kept name sits close to a removed one: a three-character suffix instead of six, a
    // ".download-" with no digits or followed by a letter, and ".copying" not at the end.
    const std::vector<std::string> kept = {"Velmo.db",     ".hidden",       "Velmo.db.download-",
                                           "x.download-a", ".Velmo.db.Ab1", "notes.copying.txt"};
    for (const auto& name : interrupted)
        files::writeAtomically(documents.file(name), "x");
    for (const auto& name : kept)
        files::writeAtomically(documents.file(name), "x");
    ASSERT_TRUE(files::createDirectories(documents.file(".package.Ab12Cd")));

    auto removed = leftovers::removeInterruptedWrites(documents.path());
    // Only the count is compared here; the listing below checks which names survived.
    EXPECT_EQ(removed.size(), interrupted.size());
    std::vector<std::string> expected = kept;
    expected.push_back(".package.Ab12Cd");  // a directory is never a write of ours
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(documents.path()), expected);
}

}  // namespace
}  // namespace velmo::platform
