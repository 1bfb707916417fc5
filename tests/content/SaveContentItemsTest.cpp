// Saving streamed items into the content database: the rows written, and
// all or nothing when an item fails.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItemDAO.h"
#include "content/ContentFixture.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

// Fixture that builds content items in the dictionary form a stream delivers and queries the
// fixture's database.
class SaveContentItemsTest : public ContentTest {
  protected:
    // The id drives both the digest and the date: id 1001 gives digest "d1001" and pub_date
    // 1797000000 + 1001 = 1797001001. Only withDetail adds excerpt, fragment and duration, the
    // fields that make a detail row.
    static std::shared_ptr<ContentItem> streamed(std::int64_t id, const std::string& title,
                                                 bool withDetail) {
        Dictionary d{{"id", id},
                     {"parent_id", 7},
                     {"title", title},
                     {"digest", "d" + std::to_string(id)},
                     {"tags", "|topics|worldnews|articles|"},
                     {"keywords", "|storm|"},
                     {"sort_method", 2},
                     {"pub_date", 1797000000 + id}};
        if (withDetail) {
            d.set("excerpt", "Excerpt " + std::to_string(id));
            d.set("html_fragment", "<p>" + title + "</p>");
            d.set("duration", 30);
        }
        return ContentItem::initWithDictionary(d);
    }

    // Runs the query through the fixture's firstValue and returns the first column of its first
    // row as text.
    std::optional<std::string> value(const std::string& sql) { return firstValue(sql); }
};

TEST_F(SaveContentItemsTest, ItemsAreWrittenAsTheirDictionaryForm) {
    auto withDetail = streamed(1001, "Storm", true);
    auto plain = streamed(1002, "Tweet", false);
    // This item has no parent_id, so it is the one row expected to have a null parent_fk.
    auto root = ContentItem::initWithDictionary({{"id", 1000}, {"title", "No parent"}});
    // The null pointer in the list is passed along as well; only the three real items are counted
    // later.
    ASSERT_TRUE(db()->saveContentItems({withDetail, plain, root, nullptr}));

    auto saved = ContentItemDAO(db()).contentItemForId(Value(1001));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title(), "Storm");
    EXPECT_EQ(saved->parentId(), 7);
    // The pipe-delimited tag string is split into three names; the empty ends are dropped.
    EXPECT_EQ(saved->tags(), (std::vector<std::string>{"topics", "worldnews", "articles"}));
    EXPECT_EQ(saved->pubDate(), 1797001001);
    ASSERT_TRUE(saved->detail());
    EXPECT_EQ(saved->detail()->pk(), 1001);  // an item and its detail share one id
    EXPECT_EQ(saved->detail()->htmlFragment(), "<p>Storm</p>");
    EXPECT_EQ(saved->detail()->duration(), 30);

    // What the dictionary form does not carry is saved as NULL.
    EXPECT_EQ(value("select count(*) from content_items where keywords is null and sort_method "
                    "is null"),
              "3");
    // Only item 1001 was given detail fields, so the other two rows have no detail_fk.
    EXPECT_EQ(value("select count(*) from content_items where detail_fk is null"), "2");
    EXPECT_EQ(value("select count(*) from content_items where parent_fk is null"), "1");
    // Exactly one detail row exists, the one belonging to 1001.
    EXPECT_EQ(value("select count(*) from content_item_details"), "1");

    // Saving again replaces the rows.
    withDetail->setTitle("Storm, updated");
    // Saving rewrites the row with the same id: the title changes and the row count stays at 3.
    ASSERT_TRUE(db()->saveContentItems({withDetail}));
    EXPECT_EQ(value("select title from content_items where id = 1001"), "Storm, updated");
    EXPECT_EQ(value("select count(*) from content_items"), "3");
    // An empty list is a successful save.
    EXPECT_TRUE(db()->saveContentItems({}));
}

// Each case refuses the second item, once at its item row and once at its detail row. Both tables
// must end up empty, so the first item's rows have to be undone as well.
TEST_F(SaveContentItemsTest, AFailingItemRollsBackEveryItem) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    // Both triggers are named "refuse", which is why each round drops the previous one before
    // creating its own.
    const Case cases[] = {
        {"the item row fails",
         "CREATE TRIGGER refuse BEFORE INSERT ON content_items WHEN NEW.title = 'bad' "
         "BEGIN SELECT RAISE(ABORT, 'refused item'); END"},
        {"the detail row fails",
         "CREATE TRIGGER refuse BEFORE INSERT ON content_item_details WHEN NEW.excerpt = "
         "'Excerpt 2002' BEGIN SELECT RAISE(ABORT, 'refused item'); END"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        exec("DROP TRIGGER IF EXISTS refuse");
        exec(each.trigger);
        platform::LogCapture log;
        // Three items: the first would succeed, the second is refused, and the third must never
        // land.
        EXPECT_FALSE(
            db()->saveContentItems({streamed(2001, "good", true), streamed(2002, "bad", true),
                                    streamed(2003, "good", true)}));
        // The trigger's own message reaches the log.
        EXPECT_TRUE(log.contains("Insert failed: refused item"));
        EXPECT_EQ(value("select count(*) from content_items"), "0");
        EXPECT_EQ(value("select count(*) from content_item_details"), "0");
    }
    // The queue is usable again afterwards.
    exec("DROP TRIGGER refuse");
    // With the trigger gone, a save succeeds, so the failed saves left nothing open that would
    // block it.
    EXPECT_TRUE(db()->saveContentItems({streamed(2004, "good", true)}));
    EXPECT_EQ(value("select count(*) from content_items"), "1");
}

}  // namespace
}  // namespace velmo::testing
