// Lookups and de-duplication over lists in memory.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemUtilities.h"

namespace velmo {
namespace {

// Builds an item from a dictionary with an id and an optional digest and title. A source address
// is attached through a new detail, so items made without one have no detail.
std::shared_ptr<ContentItem> make(std::int64_t id, std::optional<std::string> digest,
                                  std::optional<std::string> title = std::nullopt,
                                  std::optional<std::string> sourceUrl = std::nullopt) {
    Dictionary d{{"id", id}};
    if (digest)
        d.set("digest", *digest);
    if (title)
        d.set("title", *title);
    auto item = ContentItem::initWithDictionary(d);
    if (sourceUrl) {
        auto detail = std::make_shared<ContentItemDetail>();
        detail->setSourceUrl(sourceUrl);
        item->setDetail(detail);
    }
    return item;
}

// Digest patterns use "*" and "?" as wildcards, match the whole digest case-sensitively, and treat
// brackets literally. An item is returned only when exactly one digest matches, so "*" and "ab*"
// find nothing.
TEST(ContentItemUtilitiesTest, DigestPatternsFindOneItemOnly) {
    ContentItemList items = {make(1, "abc123"),     make(2, "abd999"), make(3, "Abc123"),
                             make(4, std::nullopt), make(5, "dup"),    make(6, "dup")};
    struct Case {
        const char* pattern;
        std::optional<std::int64_t> found;
    };
    const Case cases[] = {
        {"abc123", 1},
        {"abc*", 1},
        {"ab?123", 1},
        {"A*", 3},
        {"*", std::nullopt},
        {"ab*", std::nullopt},  // two items match
        {"dup", std::nullopt},  // two items share the digest
        {"abc12", std::nullopt},
        {"*9", 2},
        {"a*1*3", 1},
        {"[a]bc123", std::nullopt},
    };
    for (const auto& each : cases) {
        auto found = ContentItemUtilities::findContentItemByDigest(items, each.pattern);
        EXPECT_EQ(found ? std::optional(found->pk()) : std::nullopt, each.found) << each.pattern;
    }
    // Lookup by id also returns nothing when the id is missing or shared by two items.
    EXPECT_EQ(ContentItemUtilities::findContentItemById(items, 3)->digest(), "Abc123");
    EXPECT_FALSE(ContentItemUtilities::findContentItemById(items, 9));
    // A second item with id 3 makes that id ambiguous.
    items.push_back(make(3, "again"));
    EXPECT_FALSE(ContentItemUtilities::findContentItemById(items, 3));
}

TEST(ContentItemUtilitiesTest, DuplicatesAreRemovedAfterTheFirstOfEachKey) {
    // The first and third share a source address; the fourth has a detail
    // without one (no key), the last two have no detail and share a title.
    auto first = make(1, "a", "One", "https://news.example/1");
    auto second = make(2, "b", "One", "https://news.example/2");
    auto third = make(3, "c", "Three", "https://news.example/1");
    auto fourth = make(4, "d", "Four", std::nullopt);
    fourth->setDetail(std::make_shared<ContentItemDetail>());
    auto fifth = make(5, "e", "Same");
    auto sixth = make(6, "f", "Same");
    auto untitled = make(7, "g");
    auto alsoUntitled = make(8, "h");
    ContentItemList items = {first, second, third, fourth, fifth, sixth, untitled, alsoUntitled};
    ContentItemUtilities::removeDuplicatesInArray(items);
    // The default key is the detail's source address. An item without a detail is keyed by its
    // title, and an item with neither has no key and is kept. The second item is keyed by its
    // address, so it survives despite sharing "One". Order is kept.
    EXPECT_EQ(items, (ContentItemList{first, second, fourth, fifth, untitled, alsoUntitled}));

    ContentItemList byDigest = {make(1, "x"), make(2, "y"), make(3, "x")};
    // A supplied key function replaces the default. The third item repeats digest "x" and is
    // removed.
    ContentItemUtilities::removeDuplicatesInArray(
        byDigest, [](const ContentItem& item) { return item.digest(); });
    ASSERT_EQ(byDigest.size(), 2u);
    EXPECT_EQ(byDigest[1]->pk(), 2);
}

}  // namespace
}  // namespace velmo
