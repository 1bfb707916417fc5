// The index file: its versions and upgrades, the journal of stores, clear.

#include <gtest/gtest.h>

#include "Classes/Database/MediaCacheIndex.h"
#include "mediacache/MediaCacheFixture.h"
#include "platform/Files.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

namespace files = platform::files;

class MediaCacheIndexTest : public MediaCacheTest {
  protected:
    std::string indexPath() const {
        return files::join(cacheDirectory(), MediaCacheIndex::kIndexFileName);
    }
    // Written before the first cache() call, since these tests expect the cache to read the index
    // when it is first used.
    void writeIndex(const Dictionary& index) {
        ASSERT_TRUE(files::createDirectories(cacheDirectory()));
        ASSERT_TRUE(files::writeAtomically(indexPath(), plist::toXml(Value(index))));
    }
    void writeResource(const std::string& name) {
        ASSERT_TRUE(files::createDirectories(cacheDirectory()));
        ASSERT_TRUE(files::writeAtomically(files::join(cacheDirectory(), name), "bytes"));
    }
    // A missing or unparsable file, or one whose root is not a dictionary, gives an empty
    // dictionary, so checks fail on values instead of crashing.
    Dictionary storedIndex() const {
        auto stored = plist::readFile(indexPath());
        return stored && stored->dictionary() ? *stored->dictionary() : Dictionary{};
    }
};

// First use writes an index with exactly two keys: version 2 and an image count of 0.
TEST_F(MediaCacheIndexTest, AMissingIndexIsSavedEmptyOnFirstUse) {
    EXPECT_EQ(cache()->entryCount(), 0u);
    Dictionary index = storedIndex();
    EXPECT_EQ(index["_version"], Value(2));
    EXPECT_EQ(index["_imageCount"], Value(0));
    EXPECT_EQ(index.size(), 2u);
}

// Version 1 entries are discarded rather than upgraded: their files are deleted and the stored
// count of 5 resets to 0.
TEST_F(MediaCacheIndexTest, AVersionOneIndexIsEmptiedAndItsFilesDeleted) {
    writeResource("3.image");
    writeResource("4.image");
    writeIndex(Dictionary{
        {"http://a/1.png",
         Value(Dictionary{{"_imageName", Value("3.image")}, {"_fetchDate", Value(Date{1.8e9})}})},
        {"http://a/2.png", Value(Dictionary{{"_imageName", Value("4.image")}})},
        {"_imageCount", Value(5)},
        {"_version", Value(1)},
    });
    EXPECT_FALSE(cache()->haveImageForURL("http://a/1.png"));
    EXPECT_EQ(cache()->entryCount(), 0u);
    EXPECT_FALSE(files::exists(files::join(cacheDirectory(), "3.image")));
    EXPECT_FALSE(files::exists(files::join(cacheDirectory(), "4.image")));
    Dictionary index = storedIndex();
    EXPECT_EQ(index["_version"], Value(2));
    EXPECT_EQ(index["_imageCount"], Value(0));
    EXPECT_EQ(index.size(), 2u);
}

// In version 0 a URL maps straight to a file name. Upgrading wraps it as {_imageName} with no
// fetch date and keeps the stored count of 7, so the next store writes 7.image.
TEST_F(MediaCacheIndexTest, AVersionZeroIndexKeepsItsEntriesWithoutFetchDates) {
    writeResource("4.image");
    writeIndex(Dictionary{
        {"http://a/1.png", Value("4.image")},
        {"http://a/climb.png", Value("../outside")},
        {"_imageCount", Value(7)},
    });
    EXPECT_TRUE(cache()->haveImageForURL("http://a/1.png"));
    // Without a fetch date no age limit is met.
    EXPECT_FALSE(cache()->haveImageForURL("http://a/1.png", 3600));
    EXPECT_EQ(cache()->cachedMediaPathForURL("http://a/1.png"),
              files::join(cacheDirectory(), "4.image"));
    // A name that would leave the directory is no entry.
    EXPECT_FALSE(cache()->haveImageForURL("http://a/climb.png"));

    Dictionary index = storedIndex();
    EXPECT_EQ(index["_version"], Value(2));
    EXPECT_EQ(index["http://a/1.png"], Value(Dictionary{{"_imageName", Value("4.image")}}));
    cache()->setData("new", "http://a/2.png");
    EXPECT_EQ(cache()->cachedMediaPathForURL("http://a/2.png"),
              files::join(cacheDirectory(), "7.image"));
}

// Stores 1, 2 and 3 get 0.image, 1.image and 2.image. advance(10) makes them 10 seconds old, so a
// limit of 11 accepts 1.png and a limit of 9 rejects it.
TEST_F(MediaCacheIndexTest, StoresOutliveTheApplicationThroughTheJournal) {
    cache()->setData("one", "http://a/1.png");
    cache()->setData("two", "http://a/2.png");
    cache()->setData("three", "http://a/3.png");
    // Storing nullptr removes the entry, and the journal must carry that removal across the
    // restart as well.
    cache()->setData(nullptr, "http://a/2.png");
    advance(10);
    const std::string journal = files::join(cacheDirectory(), MediaCacheIndex::kJournalFileName);
    EXPECT_TRUE(files::exists(journal));
    // A store cut short by a crash left half a line: it never happened.
    {
        std::string text = files::read(journal).value_or("");
        // The appended record has no terminating newline.
        text += "+\t9\t1800000000\t8.image\thttp://a/torn";
        ASSERT_TRUE(files::writeAtomically(journal, text));
    }
    restartApplication();

    EXPECT_EQ(cache()->entryCount(), 2u);
    EXPECT_EQ(*cache()->dataForURL("http://a/3.png"), "three");
    EXPECT_FALSE(cache()->haveImageForURL("http://a/2.png"));
    EXPECT_FALSE(cache()->haveImageForURL("http://a/torn"));
    EXPECT_TRUE(cache()->haveImageForURL("http://a/1.png", 11));
    EXPECT_FALSE(cache()->haveImageForURL("http://a/1.png", 9));
    // Loading folded the journal into the file.
    EXPECT_FALSE(files::exists(journal));
    Dictionary index = storedIndex();
    // 3, not 2: removing 2.png does not hand its number back.
    EXPECT_EQ(index["_imageCount"], Value(3));
    EXPECT_EQ(index["http://a/3.png"]["_imageName"], Value("2.image"));
    EXPECT_TRUE(index["http://a/3.png"]["_fetchDate"].isDate());
}

TEST_F(MediaCacheIndexTest, ClearingForgetsEveryEntryAndRestartsTheFileNumbers) {
    cache()->setData("one", "http://a/1.png");
    cache()->setData("two", "http://a/2.png");
    // Clearing resets the number to 0 but leaves 0.image and 1.image on disk.
    cache()->clearCache();
    EXPECT_EQ(cache()->entryCount(), 0u);
    EXPECT_FALSE(cache()->haveImageForURL("http://a/1.png"));
    // The files stay until new resources overwrite them.
    EXPECT_TRUE(files::exists(files::join(cacheDirectory(), "1.image")));
    cache()->setData("three", "http://a/3.png");
    // The next store reuses 0.image and overwrites the earlier "one".
    EXPECT_EQ(files::read(files::join(cacheDirectory(), "0.image")), "three");
    EXPECT_EQ(storedIndex()["_imageCount"], Value(0));  // saved by the clear
}

// An unparsable index is renamed with ".unreadable" appended, and a fresh version-2 index is
// written in its place.
TEST_F(MediaCacheIndexTest, AnIndexThatIsNoPropertyListIsMovedAside) {
    ASSERT_TRUE(files::createDirectories(cacheDirectory()));
    ASSERT_TRUE(files::writeAtomically(indexPath(), "not a property list"));
    EXPECT_EQ(cache()->entryCount(), 0u);
    EXPECT_TRUE(files::exists(indexPath() + ".unreadable"));
    EXPECT_EQ(storedIndex()["_version"], Value(2));
}

}  // namespace
}  // namespace velmo::testing
