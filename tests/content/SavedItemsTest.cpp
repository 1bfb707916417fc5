// Saved items: the archive file, the read-back after an add, identity
// removal, and files that do not decode.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "Classes/Database/ContentItem.h"
#include "Classes/Database/SavedItemMigration.h"
#include "content/ContentFixture.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

namespace files = platform::files;

// Fixture over the singleton archive manager and the property-list file it writes under documents.
class SavedItemsTest : public ContentTest {
  protected:
    std::string archivePath() { return documentsPath("ArchivedContentItems.plist"); }
    std::shared_ptr<ArchivedContentItemManager> saved() {
        return ArchivedContentItemManager::instance();
    }
    // Every story shares id 5 and the key "own"; only the digest differs, so the checks compare
    // items by digest.
    static std::shared_ptr<ContentItem> story(const std::string& digest) {
        return ContentItem::initWithDictionary({{"id", 5},
                                                {"title", "Story " + digest},
                                                {"digest", digest},
                                                {"app_unique_key", "own"},
                                                {"excerpt", "Ex"},
                                                {"html_fragment", "<p>Body</p>"}});
    }
    // Maps the held items to their digests, using "-" for an item that has none.
    std::vector<std::string> digests() {
        std::vector<std::string> out;
        for (const auto& item : saved()->contentItems())
            out.push_back(item->digest().value_or("-"));
        return out;
    }
    // The digests in the file, as a fresh start would read them.
    std::vector<std::string> digestsOnDisk() {
        restartApplication();
        return digests();
    }
};

TEST_F(SavedItemsTest, AFirstStartWritesAnEmptyList) {
    // No file exists before the first access; reading the list writes an empty array.
    EXPECT_FALSE(files::exists(archivePath()));
    EXPECT_TRUE(saved()->contentItems().empty());
    auto stored = plist::readFile(archivePath());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, Value(Array{}));
}

TEST_F(SavedItemsTest, AddsAreReadBackAndDuplicatesAreKept) {
    auto original = story("a");
    EXPECT_FALSE(saved()->isContentItemAlreadySaved(*original));
    saved()->addContentItem(original);
    EXPECT_TRUE(saved()->isContentItemAlreadySaved(*original));
    saved()->addContentItem(original);  // the manager does not refuse it
    // Both adds are kept: two entries with the same digest.
    EXPECT_EQ(digests(), (std::vector<std::string>{"a", "a"}));

    // The list holds the decoded form, not the object given.
    auto held = saved()->contentItems().front();
    // The manager holds a separately decoded copy: a different object with pk -1 and the saved
    // flag set.
    EXPECT_NE(held, original);
    EXPECT_EQ(held->pk(), -1);
    EXPECT_TRUE(held->isSavedItem());
    // The copy's key is replaced with "saved" while the given item keeps "own"; the detail's
    // fragment survives the round trip.
    EXPECT_EQ(held->appUniqueKey(), "saved");
    EXPECT_EQ(original->appUniqueKey(), "own");
    EXPECT_EQ(held->detail()->htmlFragment(), "<p>Body</p>");

    // Inserting: at 0 it comes first, at the count it is appended.
    saved()->addContentItem(story("b"), 0);
    saved()->addContentItem(story("c"), 3);
    saved()->addContentItem(story("d"), 99);
    // Worked through: [a,a]; b at 0 gives [b,a,a]; c at 3, the count, gives [b,a,a,c]; d at 99,
    // past the end, is appended to give [b,a,a,c,d].
    EXPECT_EQ(digests(), (std::vector<std::string>{"b", "a", "a", "c", "d"}));
    // The file holds the same order as memory.
    EXPECT_EQ(digestsOnDisk(), (std::vector<std::string>{"b", "a", "a", "c", "d"}));

    // An item without a digest is never "already saved".
    auto noDigest = ContentItem::initWithDictionary({{"title", "x"}});
    // The item is still added, but a digest-less item is never reported as saved.
    saved()->addContentItem(noDigest);
    EXPECT_FALSE(saved()->isContentItemAlreadySaved(*noDigest));
}

TEST_F(SavedItemsTest, RemovalsTakeTheHeldObjectAndAlwaysRewriteTheFile) {
    auto original = story("a");
    saved()->addContentItem(original);
    saved()->addContentItem(story("b"));
    saved()->addContentItem(story("c"));

    saved()->removeContentItem(original);  // not the object held: nothing goes
    EXPECT_EQ(digests(), (std::vector<std::string>{"a", "b", "c"}));
    // Removing the object the manager actually holds at index 1, "b", works.
    saved()->removeContentItem(saved()->contentItems()[1]);
    EXPECT_EQ(digestsOnDisk(), (std::vector<std::string>{"a", "c"}));

    // An index beyond the end changes nothing but the file is written again.
    ASSERT_TRUE(files::writeAtomically(archivePath(), "not what the manager holds"));
    // Only two items, [a,c], remain, so index 2 is past the end.
    saved()->removeContentItemAtIndex(2);
    EXPECT_EQ(digestsOnDisk(), (std::vector<std::string>{"a", "c"}));
    saved()->removeContentItemAtIndex(0);
    EXPECT_EQ(digestsOnDisk(), (std::vector<std::string>{"c"}));
    saved()->removeAllContentItems();
    EXPECT_TRUE(digestsOnDisk().empty());
}

TEST_F(SavedItemsTest, AFileThatDoesNotDecodeIsMovedAsideAndReplaced) {
    // Three ways to fail decoding: bytes that are not a property list, a dictionary as root, and
    // an array whose record is a string.
    const std::string bad[] = {"\x01\x02 not a property list",
                               plist::toXml(Value(Dictionary{{"root", "dictionary"}})),
                               plist::toXml(makeArray({"a record that is a string"}))};
    for (const auto& contents : bad) {
        // Each round starts afresh and clears the previous aside copy, so the comparison reads
        // only this round's contents.
        restartApplication();
        files::remove(archivePath() + ".unreadable");
        ASSERT_TRUE(files::writeAtomically(archivePath(), contents));
        platform::LogCapture log;
        EXPECT_TRUE(saved()->contentItems().empty());
        EXPECT_EQ(files::read(archivePath() + ".unreadable"), contents);
        EXPECT_EQ(plist::readFile(archivePath()), Value(Array{}));
        // The contents are printed when this check fails, to show which case broke.
        EXPECT_TRUE(log.contains(archivePath())) << contents;
    }
}

TEST_F(SavedItemsTest, ADirectoryInPlaceOfTheFileIsMovedAsideAndReplaced) {
    restartApplication();
    // The file must already exist here for the remove to succeed; clearing it lets a directory
    // take its place.
    ASSERT_TRUE(files::remove(archivePath()));
    ASSERT_TRUE(files::createDirectories(archivePath() + "/inside"));
    platform::LogCapture log;
    EXPECT_TRUE(saved()->contentItems().empty());
    EXPECT_TRUE(files::isDirectory(archivePath() + ".unreadable/inside"));
    EXPECT_EQ(plist::readFile(archivePath()), Value(Array{}));
    EXPECT_TRUE(log.contains("Moving unreadable file aside: " + archivePath()));
    // Saving works again.
    saved()->addContentItem(story("a"));
    // Once recovered, adds are written to the new file again.
    EXPECT_EQ(digestsOnDisk(), std::vector<std::string>{"a"});
}

TEST_F(SavedItemsTest, AListThatCannotBeWrittenStaysInMemory) {
    saved()->addContentItem(story("a"));
    // The file's place is taken by a directory: writes fail from now on.
    ASSERT_TRUE(files::remove(archivePath()));
    ASSERT_TRUE(files::createDirectories(archivePath()));
    platform::LogCapture log;
    saved()->addContentItem(story("b"));
    // The failed write loses nothing from memory: both items are still listed, and the failure is
    // logged.
    EXPECT_EQ(digests(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.contains("Could not write"));
}

TEST_F(SavedItemsTest, OldArchivesAreMigratedWhenLoaded) {
    // An archive record in the old form: no _Version, tags as a string, and a detail holding a
    // whole HTML page and a _TIME.
    auto old = Value(makeArray({Dictionary{
        {"_TITLE", "Old"},
        {"_DIGEST", "old"},
        {"_APP_UNIQUE_KEY", "saved"},
        {"_TAGS", "|topics|"},
        {"_DETAIL", Dictionary{{"_HTML_FRAGMENT",
                                "<html><body><div class='content'><p>Text</p></div></body></html>"},
                               {"_TIME", 1600000000}}}}}));
    ASSERT_TRUE(files::writeAtomically(archivePath(), plist::toXml(old)));
    // The migration hook is set before this test's first call to contentItems(), which decodes the
    // file.
    ContentItem::setSavedItemMigrationBlock(SavedItemMigration::migrate);
    auto items = saved()->contentItems();
    ASSERT_EQ(items.size(), 1u);
    // _TIME becomes the publication date.
    EXPECT_EQ(items[0]->pubDate(), 1600000000);
    // Only the content div of the page is kept, and its attribute quotes come out as double
    // quotes.
    EXPECT_EQ(items[0]->detail()->htmlFragment(), "<div class=\"content\"><p>Text</p></div>");

    // The next change writes it as a version-1 record.
    saved()->addContentItem(story("new"));
    auto stored = plist::readFile(archivePath());
    ASSERT_TRUE(stored);
    // The rewrite stores the migrated record first, with _Version 1, _PUB_DATE in place of _TIME,
    // and tags as an array.
    EXPECT_EQ((*stored)[0]["_Version"], Value(1));
    EXPECT_EQ((*stored)[0]["_PUB_DATE"], Value(1600000000));
    EXPECT_EQ((*stored)[0]["_TAGS"], makeArray({"topics"}));
}

}  // namespace
}  // namespace velmo::testing
