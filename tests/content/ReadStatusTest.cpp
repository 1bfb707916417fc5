// Read status: the set of read digests, its file, and the marker.

#include <gtest/gtest.h>

#include "Classes/Database/ReadStatusManager.h"
#include "content/ContentFixture.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

namespace files = platform::files;
using Digests = ReadStatusManager::DigestSet;

class ReadStatusTest : public ContentTest {
  protected:
    std::string statusPath() { return documentsPath("ReadStatusDigests.plist"); }
};

// A fresh start finds no read digests, and that first query leaves an empty array in the status
// file.
TEST_F(ReadStatusTest, ReadDigestsAreKeptInTheirFile) {
    EXPECT_TRUE(ReadStatusManager::getReadItems().empty());
    EXPECT_EQ(plist::readFile(statusPath()), Value(Array{}));  // made on first use

    ReadStatusManager::addDigestToReadItems("b");
    ReadStatusManager::addDigestToReadItems(std::optional<std::string>("a"));
    // An empty optional is ignored, so afterwards the file holds only "a" and "b".
    ReadStatusManager::addDigestToReadItems(std::optional<std::string>());
    EXPECT_TRUE(ReadStatusManager::isReadForDigest("a"));
    EXPECT_FALSE(ReadStatusManager::isReadForDigest("c"));
    EXPECT_FALSE(ReadStatusManager::isReadForDigest(std::optional<std::string>()));
    // The file lists the digests in sorted order, "a" before "b", even though "b" was added first.
    EXPECT_EQ(plist::readFile(statusPath()), makeArray({"a", "b"}));

    // A new start reads them back.
    restartApplication();
    // After the restart the set comes from the file, not from memory.
    EXPECT_EQ(ReadStatusManager::getReadItems(), (Digests{"a", "b"}));
}

TEST_F(ReadStatusTest, TheMarkerHoldsWhatWasReadSinceItWasMade) {
    ReadStatusManager::addDigestToReadItems("before");
    // With no marker yet, the answer is no value at all rather than an empty set.
    EXPECT_FALSE(ReadStatusManager::getReadItemsSinceMarker());

    // Passing false creates a marker, so the query now answers an empty set instead of none.
    ReadStatusManager::clearAndCreateReadItemsMarker(false);
    EXPECT_EQ(ReadStatusManager::getReadItemsSinceMarker(), Digests{});
    ReadStatusManager::addDigestToReadItems("one");
    ReadStatusManager::addDigestToReadItems("two");

    // A digest read already touches neither the marker nor the file.
    const std::string marked = "kept as it is";
    // Text that is not a property list is put in the file, so that any rewrite of it would show.
    ASSERT_TRUE(files::writeAtomically(statusPath(), marked));
    ReadStatusManager::addDigestToReadItems("before");
    EXPECT_EQ(files::read(statusPath()), marked);
    // "before" was read before the marker was made, so it is not counted; only the two digests
    // added after it are.
    EXPECT_EQ(ReadStatusManager::getReadItemsSinceMarker(), (Digests{"one", "two"}));

    // The list comes back: it takes the marker and starts a new one.
    ReadStatusManager::clearAndCreateReadItemsMarker(false);
    EXPECT_EQ(ReadStatusManager::getReadItemsSinceMarker(), Digests{});
    // Passing true clears the marker without making a new one; "three", added afterwards, is still
    // not collected.
    ReadStatusManager::clearAndCreateReadItemsMarker(true);
    EXPECT_FALSE(ReadStatusManager::getReadItemsSinceMarker());
    ReadStatusManager::addDigestToReadItems("three");
    EXPECT_FALSE(ReadStatusManager::getReadItemsSinceMarker());
    // The full set keeps every digest across markers, in sorted order: "three" sorts before "two".
    EXPECT_EQ(ReadStatusManager::getReadItems(), (Digests{"before", "one", "three", "two"}));
}

TEST_F(ReadStatusTest, AFileThatDoesNotDecodeIsMovedAsideAndReplaced) {
    // This is a valid property list, but the number 5 keeps it from decoding as a set of digest
    // strings.
    const std::string contents = plist::toXml(makeArray({"a", 5}));
    ASSERT_TRUE(files::writeAtomically(statusPath(), contents));
    platform::LogCapture log;
    // Reading finds the file undecodable: it is renamed with ".unreadable" appended, an empty
    // array takes its place, and the log names the path.
    EXPECT_FALSE(ReadStatusManager::isReadForDigest("a"));
    EXPECT_EQ(files::read(statusPath() + ".unreadable"), contents);
    EXPECT_EQ(plist::readFile(statusPath()), Value(Array{}));
    EXPECT_TRUE(log.contains(statusPath()));
}

TEST_F(ReadStatusTest, ADirectoryInPlaceOfTheFileIsMovedAsideAndReplaced) {
    // A directory with a child sits at the file's path, so the file cannot be read as one.
    ASSERT_TRUE(files::createDirectories(statusPath() + "/inside"));
    platform::LogCapture log;
    EXPECT_FALSE(ReadStatusManager::isReadForDigest("a"));
    // The directory is moved aside whole, its child included.
    EXPECT_TRUE(files::isDirectory(statusPath() + ".unreadable/inside"));
    EXPECT_EQ(plist::readFile(statusPath()), Value(Array{}));
    EXPECT_TRUE(log.contains("Moving unreadable file aside: " + statusPath()));
    ReadStatusManager::addDigestToReadItems("a");
    // After recovery, new digests are written to the fresh file.
    EXPECT_EQ(plist::readFile(statusPath()), Value(makeArray({"a"})));
}

}  // namespace
}  // namespace velmo::testing
