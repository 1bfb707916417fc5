// What pages keep: the small cache under "Marrowcap" keys, and the saved
// items.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "ViewerFixture.h"
#include "platform/Preferences.h"

namespace velmo::testing {
namespace {

// A page key k is stored in the preferences as "Marrowcapk", and the value is kept decoded.
TEST_F(ViewerTest, CacheCommandsKeepTextUnderMarrowcapKeys) {
    auto viewer = openStory("d1");
    // Before any save, hasKey answers the quoted text 'false' and load answers a bare null.
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.hasKey?requestId=1&key=k"),
              "Api.clientCallback( '1', 'false' );");
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.load?requestId=2&key=k"),
              "Api.clientCallback( '2', null );");

    // Save answers nothing.
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.save?requestId=3&key=k&value=a%20b.c"), "");
    // The value a%20b.c is stored decoded, as the plain text "a b.c".
    EXPECT_EQ(preferences().objectForKey("Marrowcapk"), Value("a b.c"));
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.hasKey?requestId=4&key=k"),
              "Api.clientCallback( '4', 'true' );");
    // The stored text as it is, encoded.
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.load?requestId=5&key=k"),
              "Api.clientCallback( '5', 'a%20b%2Ec' );");

    // Save without a value keeps what is there; remove answers nothing.
    answer(*viewer, "zz://CacheCommand.save?requestId=6&key=k");
    EXPECT_EQ(preferences().objectForKey("Marrowcapk"), Value("a b.c"));
    // Like save, remove answers an empty string.
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.remove?requestId=7&key=k"), "");
    EXPECT_TRUE(preferences().objectForKey("Marrowcapk").isNull());
}

TEST_F(ViewerTest, CacheCommandsKeepTextWithANulWholeAcrossARestart) {
    auto viewer = openStory("d1");
    // The %00 becomes a NUL inside the stored text, and the text after it must not be lost.
    answer(*viewer, "zz://CacheCommand.save?requestId=1&key=k&value=a%00b");
    answer(*viewer, "zz://CacheCommand.save?requestId=2&key=list&value=x%00&value=y");
    // The preferences are written to their file, so that the reread below sees what the next start
    // would read.
    preferences().synchronize();

    // What the next start reads from the file, loaded through the command.
    platform::Preferences reread(platform().directories().preferencesFile());
    // The live preferences are overwritten with what the file held, so the loads below go through
    // the reread values.
    for (const char* key : {"Marrowcapk", "Marrowcaplist"})
        preferences().setObject(key, reread.objectForKey(key));
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.load?requestId=3&key=k"),
              "Api.clientCallback( '3', 'a%00b' );");
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.load?requestId=4&key=list"),
              "Api.clientCallback( '4', '%5B%22x%5Cu0000%22%2C%22y%22%5D' );");
}

TEST_F(ViewerTest, CacheCommandsWithoutAKeyStoreNothingAndFindNothing) {
    auto viewer = openStory("d1");
    // The bare prefix key is seeded first, to show that a request with no key neither overwrites
    // nor removes it.
    preferences().setObject("Marrowcap", Value("kept"));
    answer(*viewer, "zz://CacheCommand.save?requestId=1&value=v");
    answer(*viewer, "zz://CacheCommand.remove?requestId=2");
    EXPECT_EQ(preferences().objectForKey("Marrowcap"), Value("kept"));
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.hasKey?requestId=3"),
              "Api.clientCallback( '3', 'false' );");
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.load?requestId=4"),
              "Api.clientCallback( '4', null );");
    // A key given twice is no key.
    EXPECT_EQ(answer(*viewer, "zz://CacheCommand.hasKey?requestId=5&key=a&key=b"),
              "Api.clientCallback( '5', 'false' );");
}

TEST_F(ViewerTest, SavedItemCommandsAddListRemoveAndAnswerPlainTruth) {
    auto viewer = openStory("d1");
    EXPECT_EQ(answer(*viewer, "zz://SavedItemCommand.isSavedItem?requestId=1&digest=d2"),
              "Api.clientCallback( '1', 'false' );");
    // A successful saveItem answers null as its payload.
    EXPECT_EQ(answer(*viewer, "zz://SavedItemCommand.saveItem?requestId=2&id=1002"),
              "Api.clientCallback( '2', null );");
    EXPECT_EQ(answer(*viewer, "zz://SavedItemCommand.isSavedItem?requestId=3&digest=d2"),
              "Api.clientCallback( '3', 'true' );");
    // An id with no content item fails, and the message names that id.
    auto missing = decode(answer(*viewer, "zz://SavedItemCommand.saveItem?requestId=4&id=777"));
    EXPECT_TRUE(missing.failure);
    EXPECT_EQ(missing.payload["message"], Value("Couldn't find content item with id = 777"));

    // The saved copy keeps the story's body for reading offline.
    auto listed = decode(answer(*viewer, "zz://SavedItemCommand.getSavedItems?requestId=5"));
    ASSERT_EQ(listed.payload.size(), 1u);
    EXPECT_EQ(listed.payload[0]["digest"], Value("d2"));
    EXPECT_EQ(listed.payload[0]["html_fragment"], Value("<p>Story 2</p>"));

    // The command name is removeSaveditem, with a lower-case i; it answers the removed item's
    // fields, and removing the same digest again fails with a null payload.
    auto removed =
        decode(answer(*viewer, "zz://SavedItemCommand.removeSaveditem?requestId=6&digest=d2"));
    EXPECT_FALSE(removed.failure);
    EXPECT_EQ(removed.payload["title"], Value("Story 2"));
    EXPECT_TRUE(ArchivedContentItemManager::instance()->contentItems().empty());
    EXPECT_EQ(answer(*viewer, "zz://SavedItemCommand.removeSaveditem?requestId=7&digest=d2"),
              "Api.clientErrorCallback( '7', null );");
}

TEST_F(ViewerTest, SaveAndShareCommandsOpenTheMenus) {
    auto viewer = openStory("d1");
    // The save command opens the menu for the item with the given id, here 1003, not for the story
    // shown.
    EXPECT_EQ(answer(*viewer, "zz://NativeUICommand.save?requestId=1&id=1003"),
              "Api.clientCallback( '1', null );");
    answer(*viewer, "zz://NativeUICommand.share?requestId=2");
    // shareWithDetails opens a different menu class, which carries the page's subject and body as
    // its parameters.
    answer(*viewer, "zz://NativeUICommand.shareWithDetails?requestId=3&subject=S&body=B");
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0].menuClass, "SaveActionSheetController");
    EXPECT_EQ(menus[0].item->pk(), 1003);
    EXPECT_EQ(menus[1].menuClass, "ShareActionSheetController");
    EXPECT_EQ(menus[1].item, viewer->contentItem());
    EXPECT_EQ(menus[2].menuClass, "MWShareActionSheetController");
    ASSERT_TRUE(menus[2].pageParameters);
    EXPECT_EQ(menus[2].pageParameters->get("subject"), Value("S"));
}

}  // namespace
}  // namespace velmo::testing
