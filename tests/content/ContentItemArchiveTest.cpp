// Archive records of saved items: the round trip through a property-list
// file, old records without a version, and their migration.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/SavedItemMigration.h"
#include "content/ContentFixture.h"
#include "platform/PropertyList.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

class ContentItemArchiveTest : public ContentTest {
  protected:
    // The record as it comes back from a property-list file.
    static std::shared_ptr<ContentItem> throughFile(const Dictionary& record) {
        // The record is written as XML and parsed back, so only what a property list can hold
        // survives the trip. A failed parse is recorded, and an empty Value is then passed to
        // initWithCoder.
        auto parsed = plist::parse(plist::toXml(Value(record)));
        EXPECT_TRUE(parsed);
        return ContentItem::initWithCoder(parsed.value_or(Value()));
    }
};

// A record written before records were versioned: no "_Version", the
// publication time in the detail's "_TIME", piped tags, the whole page.
constexpr char kVersion0Record[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>_COMPONENT_NAME</key><string>detail</string>
  <key>_TITLE</key><string>Old story</string>
  <key>_DIGEST</key><string>old-1</string>
  <key>_APP_UNIQUE_KEY</key><string>saved</string>
  <key>_DISPLAY_ORDER</key><integer>0</integer>
  <key>_PARENT_ID</key><integer>103</integer>
  <key>_TAGS</key><string>|topics|worldnews|articles|</string>
  <key>_DETAIL</key>
  <dict>
    <key>_EXCERPT</key><string>Short</string>
    <key>_HTML_FRAGMENT</key><string>&lt;html&gt;&lt;body&gt;&lt;div class="nav"&gt;Menu&lt;/div&gt;&lt;div class="content"&gt;&lt;p&gt;Caf&#233; &amp;amp; harbor&lt;/p&gt;&lt;/div&gt;&lt;div class="content"&gt;second&lt;/div&gt;&lt;/body&gt;&lt;/html&gt;</string>
    <key>_TIME</key><integer>1600000000</integer>
    <key>_DURATION</key><integer>0</integer>
  </dict>
</dict>
</plist>
)";

TEST_F(ContentItemArchiveTest, ARecordKeepsTheItemAndMarksItSaved) {
    // The item has its own app key, piped tags and keywords, and extra data naming two video
    // addresses. Each of these is checked after the round trip.
    insert(ItemRow{.id = 9,
                   .detail = 9,
                   .title = "Storm",
                   .tags = "|politics|world|",
                   .digest = "d9",
                   .pubDate = 1797000000,
                   .subtitle = "Sub",
                   .appUniqueKey = "own-key",
                   .extraData = R"({"video":{"iphone":{"high":"h.mp4","low":"l.mp4"}}})",
                   .keywords = "|vote|"});
    insert(DetailRow{.id = 9, .excerpt = "Ex", .html = "<p>Body</p>", .duration = 75});
    auto original = ContentItemDAO(db()).contentItemForId(Value(9));
    ASSERT_TRUE(original);

    // The loaded item is encoded and decoded through a file.
    auto decoded = throughFile(original->encodeWithCoder());
    ASSERT_TRUE(decoded);
    // The decoded item is detached: no primary key (-1), no database, no parent, and the app key
    // replaced by "saved".
    EXPECT_EQ(decoded->pk(), -1);
    EXPECT_TRUE(decoded->isSavedItem());
    EXPECT_EQ(decoded->appUniqueKey(), "saved");
    EXPECT_EQ(original->appUniqueKey(), "own-key");  // the encoded item keeps its key
    EXPECT_FALSE(decoded->database());
    EXPECT_FALSE(decoded->parent());
    EXPECT_EQ(decoded->title(), "Storm");
    EXPECT_EQ(decoded->subtitle(), "Sub");
    EXPECT_EQ(decoded->digest(), "d9");
    // The piped text "|politics|world|" comes back split into its tags, with no empty ends.
    EXPECT_EQ(decoded->tags(), (Strings{"politics", "world"}));
    EXPECT_EQ(decoded->keywords(), (Strings{"vote"}));
    EXPECT_EQ(decoded->pubDate(), 1797000000);
    EXPECT_EQ(decoded->extraData(), original->extraData());
    // The two addresses come from the extra data's video, iphone, high and low entries.
    EXPECT_EQ(decoded->hiBandwidthVideoUrl(), "h.mp4");
    EXPECT_EQ(decoded->loBandwidthVideoUrl(), "l.mp4");
    EXPECT_EQ(decoded->allAttributes(), original->allAttributes());
    ASSERT_TRUE(decoded->detail());
    EXPECT_EQ(decoded->detail()->pk(), -1);
    EXPECT_EQ(decoded->detail()->htmlFragment(), "<p>Body</p>");
    EXPECT_EQ(decoded->detail()->duration(), 75);
    EXPECT_EQ(decoded->convertToDictionary().get("saved_item"), Value(true));

    // Absent texts stay absent (a property list has no null).
    auto bare = throughFile(ContentItem::initWithDictionary({{"id", 1}})->encodeWithCoder());
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->title());
    EXPECT_FALSE(bare->tags());
    EXPECT_FALSE(bare->detail());
    // A value that is not a dictionary gives no item.
    EXPECT_FALSE(ContentItem::initWithCoder(Value("not a record")));
}

TEST_F(ContentItemArchiveTest, AVersion0RecordTakesItsTimeFromTheDetailAndIsMigrated) {
    std::vector<std::pair<int, int>> calls;
    // The hook records each (old, current) version pair and then runs the real migration. The test
    // therefore sees both the calls and their effect on the body.
    ContentItem::setSavedItemMigrationBlock([&](int old, int current, ContentItem& item) {
        calls.emplace_back(old, current);
        SavedItemMigration::migrate(old, current, item);
    });

    auto record = plist::parse(std::string_view(kVersion0Record));
    ASSERT_TRUE(record);
    auto item = ContentItem::initWithCoder(*record);
    ASSERT_TRUE(item);
    // The record has no top-level time, so the publication time comes from the detail's _TIME.
    EXPECT_EQ(item->pubDate(), 1600000000);
    EXPECT_EQ(item->tags(), (Strings{"topics", "worldnews", "articles"}));
    EXPECT_EQ(item->parentId(), 103);
    ASSERT_TRUE(item->detail());
    EXPECT_EQ(item->detail()->time(), 1600000000);
    // The first "content" division, as HTML; the rest of the page is gone.
    EXPECT_EQ(item->detail()->htmlFragment(),
              "<div class=\"content\"><p>Caf\xC3\xA9 &amp; harbor</p></div>");
    // Reading the record ran the hook exactly once, from version 0 to 1.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}}));

    // Written again it is a version-1 record whose time is its own.
    auto again = ContentItem::initWithCoder(Value(item->encodeWithCoder()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pubDate(), 1600000000);
    EXPECT_EQ(again->detail()->htmlFragment(), item->detail()->htmlFragment());
    EXPECT_EQ(calls.back(), (std::pair<int, int>{1, 1}));

    // Without the hook the page stays as it was.
    ContentItem::setSavedItemMigrationBlock({});
    auto unmigrated = ContentItem::initWithCoder(*record);
    EXPECT_NE(unmigrated->detail()->htmlFragment()->find("Menu"), std::string::npos);
    // The cleared hook is not called, so the count stays at the two calls made above.
    EXPECT_EQ(calls.size(), 2u);
}

// The division must be a div whose class is exactly "content". Nested content divisions are
// returned whole inside the outer one. Attribute quotes come back as double quotes. An unquoted
// class and an unclosed div are still accepted and closed in the output, even with a DOCTYPE
// naming a DTD at an address that cannot be reached.
TEST_F(ContentItemArchiveTest, TheContentDivisionIsFoundByItsExactClass) {
    struct Case {
        const char* html;
        std::optional<std::string> content;
    };
    const Case cases[] = {
        {"<div class='content'>a<div class='content'>b</div></div>",
         "<div class=\"content\">a<div class=\"content\">b</div></div>"},
        {"<div class='content main'>a</div>", std::nullopt},
        {"<section class='content'>a</section>", std::nullopt},
        {"<p>no division at all", std::nullopt},
        {"<!DOCTYPE html SYSTEM \"http://127.0.0.1:9/never.dtd\"><div class=content>x &lt; y",
         "<div class=\"content\">x &lt; y</div>"},
        {"", std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.html);
        EXPECT_EQ(SavedItemMigration::extractContent(each.html), each.content);
    }

    // Records of version 1, and details without a body, are left alone; an
    // old record whose body has no content division keeps its body.
    auto item = ContentItem::initWithDictionary({{"html_fragment", "<p>keep</p>"}});
    // Migrating from version 1 to 1 does nothing. Migrating from 0 to 1 keeps a body without a
    // content division.
    SavedItemMigration::migrate(1, 1, *item);
    EXPECT_EQ(item->detail()->htmlFragment(), "<p>keep</p>");
    SavedItemMigration::migrate(0, 1, *item);
    EXPECT_EQ(item->detail()->htmlFragment(), "<p>keep</p>");
    auto noDetail = ContentItem::initWithDictionary({{"id", 1}});
    // An item without a detail is migrated without one being made.
    SavedItemMigration::migrate(0, 1, *noDetail);
    EXPECT_FALSE(noDetail->detail());
}

}  // namespace
}  // namespace velmo::testing
