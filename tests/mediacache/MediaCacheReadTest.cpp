// Synchronous reads and stores: fresh and stale entries, the stale copy when
// a refetch fails, images that do not decode, storing none.

#include <gtest/gtest.h>

#include "mediacache/MediaCacheFixture.h"
#include "platform/Files.h"

namespace velmo::testing {
namespace {

namespace files = platform::files;

// A raw space and raw UTF-8 bytes normalize like their percent-escaped forms, lower-case hex
// included, so all three spellings reach one entry.
TEST_F(MediaCacheTest, AnAddressAndItsEscapedFormShareOneEntry) {
    cache()->setData("bytes", "http://127.0.0.1:1/a b/\xC3\xA9t\xC3\xA9.png");
    EXPECT_EQ(MediaCache::normalizedUrl("http://127.0.0.1:1/a%20b/%C3%A9t%C3%A9.png"),
              MediaCache::normalizedUrl("http://127.0.0.1:1/a b/\xC3\xA9t\xC3\xA9.png"));
    EXPECT_TRUE(cache()->haveImageForURL("http://127.0.0.1:1/a%20b/%C3%A9t%C3%A9.png"));
    auto bytes = cache()->dataForURL("http://127.0.0.1:1/a%20b/%c3%a9t%c3%a9.png");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "bytes");
    EXPECT_EQ(cache()->entryCount(), 1u);
}

// 30 seconds old under a 60 second limit: answered from the cache, and no request is made.
TEST_F(MediaCacheTest, AFreshEntryIsAnsweredWithoutARequest) {
    cache()->setData("cached", url("fresh"));
    advance(30);
    auto bytes = cache()->dataForURL(url("fresh"), 60);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "cached");
    EXPECT_TRUE(requestedNames().empty());
}

// An entry fetched two minutes ago, read with a limit of 60 seconds: it is
// fetched again, and when that fails the old bytes are the answer.
TEST_F(MediaCacheTest, AStaleEntryIsFetchedAgainAndKeptWhenTheFetchFails) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* expected;
        // Whether the refetch replaced the entry, seen as a fresh entry under the 60 second limit;
        // a kept old entry is 120 seconds old and fails that limit.
        bool storedAnew;
    };
    const Case cases[] = {
        {"a good answer replaces it", 200, "new", "new", true},
        {"an error page does not", 500, "<h1>Server error</h1>", "old", false},
        {"a missing resource does not", 404, "not here", "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A different name per case, such as stale-500, so no case sees another case's entry.
        const std::string name = std::string("stale-") + std::to_string(c.status);
        cache()->setData("old", url(name));
        advance(120);
        answer(name, c.status, c.body);
        auto bytes = cache()->dataForURL(url(name), 60);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, c.expected);
        EXPECT_EQ(cache()->haveImageForURL(url(name), 60), c.storedAnew);
        // Without a limit the read returns whatever was stored after the refetch.
        EXPECT_EQ(*cache()->dataForURL(url(name)), c.expected);
    }
}

// A stored entry survives an unreachable server, while an address that was never stored gives
// none.
TEST_F(MediaCacheTest, AStaleEntryIsAnsweredWhenTheServerCannotBeReached) {
    RefusingPort refusing;
    const std::string address = refusing.url("/r/gone.png");
    cache()->setData("old", address);
    advance(120);
    auto bytes = cache()->dataForURL(address, 60);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "old");
    EXPECT_FALSE(cache()->dataForURL(refusing.url("/r/never.png")));
}

TEST_F(MediaCacheTest, AMissingEntryIsFetchedAndStored) {
    auto bytes = cache()->dataForURL(url("first"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "body of first");
    // A limit of 1 second holds because the fetch has just stored the entry.
    EXPECT_TRUE(cache()->haveImageForURL(url("first"), 1));
    // No limit is given, so this read is served from the cache: one request in all.
    cache()->dataForURL(url("first"));
    EXPECT_EQ(requestedNames().size(), 1u);
}

TEST_F(MediaCacheTest, ImagesDecodeAndBytesThatDoNotAreDropped) {
    answer("picture.png", 200, tinyPng());
    answer("page.png", 200, "<html>not a picture</html>");
    auto image = cache()->imageForURL(url("picture.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1);
    // The image keeps the bytes it was decoded from.
    EXPECT_EQ(*image->encoded, tinyPng());

    EXPECT_FALSE(cache()->imageForURL(url("page.png")));
    // Bytes that do not decode are not stored at all.
    EXPECT_FALSE(cache()->haveImageForURL(url("page.png")));
    EXPECT_TRUE(cache()->haveImageForURL(url("picture.png")));
}

TEST_F(MediaCacheTest, StoringNoneRemovesTheEntryAndItsFile) {
    cache()->setData("bytes", url("x"));
    auto path = cache()->cachedMediaPathForURL(url("x"));
    ASSERT_TRUE(path);
    EXPECT_EQ(files::read(*path), "bytes");
    // The first store in a fresh cache writes 0.image.
    EXPECT_EQ(*path, files::join(cacheDirectory(), "0.image"));

    cache()->setData(nullptr, url("x"));
    EXPECT_FALSE(cache()->haveImageForURL(url("x")));
    EXPECT_FALSE(cache()->cachedMediaPathForURL(url("x")));
    // The path taken before removal shows that the file itself is deleted.
    EXPECT_FALSE(files::exists(*path));
}

// A replacement takes the next number, 1.image, instead of overwriting 0.image, which is then
// deleted.
TEST_F(MediaCacheTest, ReplacingAnEntryWritesTheNextFileAndDeletesTheOld) {
    cache()->setData("one", url("x"));
    cache()->setData("two", url("x"));
    EXPECT_FALSE(files::exists(files::join(cacheDirectory(), "0.image")));
    EXPECT_EQ(cache()->cachedMediaPathForURL(url("x")), files::join(cacheDirectory(), "1.image"));
    EXPECT_EQ(*cache()->dataForURL(url("x")), "two");
}

}  // namespace
}  // namespace velmo::testing
