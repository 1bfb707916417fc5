// The content item model: rows, streaming dictionaries, video addresses,
// the dictionary form, date text and the lazy links.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "content/ContentFixture.h"
#include "platform/Json.h"
#include "qxkernel/Database/SQLConnection.h"
#include "qxkernel/Utility/QXConfigManager.h"

namespace velmo::testing {
namespace {

using Strings = std::vector<std::string>;

class ContentItemModelTest : public ContentTest {
  protected:
    // Runs the query and builds the item from its first row only. A query that returns no result
    // set, or no row, fails the test without stopping it. The result set is released on return, so
    // the item must hold its own copy of the row's values.
    std::shared_ptr<ContentItem> itemFromQuery(const std::string& sql) {
        auto rows = db()->executeQuery(sql);
        EXPECT_TRUE(rows && rows->next()) << sql;
        return rows ? ContentItem::contentItemWithResultSet(*rows, db()) : nullptr;
    }
};

// One full row: scalar columns, the piped tags column split into a list, and allAttributes holding
// the raw column text.
TEST_F(ContentItemModelTest, ARowGivesItsFieldsPipedListsAndAttributes) {
    insert(ItemRow{.id = 5,
                   .title = "Storm",
                   .tags = "|politics|world|",
                   .digest = "d5",
                   .pubDate = 1797000000,
                   .displayOrder = 3,
                   .sortMethod = 2,
                   .componentName = "detail"});
    auto item = itemFromQuery("select * from content_items where id = 5");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pk(), 5);
    EXPECT_EQ(item->parentId(), 0);  // NULL parent reads 0
    EXPECT_EQ(item->title(), "Storm");
    // "|politics|world|" is split on its pipes, and the empty pieces before the first pipe and
    // after the last are dropped, leaving two tags.
    EXPECT_EQ(item->tags(), (Strings{"politics", "world"}));
    // The keywords column was never written, so it reads as no list at all rather than an empty
    // one.
    EXPECT_FALSE(item->keywords());
    EXPECT_FALSE(item->subtitle());
    EXPECT_EQ(item->pubDate(), 1797000000);
    EXPECT_EQ(item->sortMethod(), 2);
    // The item remembers the database it was read from. Later tests use this to load the parent,
    // the detail and the children on demand.
    EXPECT_EQ(item->database(), db());
    // Only non-NULL columns, as text.
    EXPECT_EQ(item->allAttributes().get("display_order"), Value("3"));
    EXPECT_EQ(item->allAttributes().get("tags"), Value("|politics|world|"));
    // NULL columns are left out of allAttributes rather than stored as empty text.
    EXPECT_FALSE(item->allAttributes().contains("keywords"));
    EXPECT_FALSE(item->allAttributes().contains("parent_fk"));
    // The dictionary form writes the same piped text back.
    EXPECT_EQ(item->convertToDictionary().get("tags"), Value("|politics|world|"));
    // A plain row carries neither the saved flag nor the ad marker.
    EXPECT_FALSE(item->isSavedItem());
    EXPECT_FALSE(item->isAd());
}

// The select list names two columns "Title" and "title". Both match "title" regardless of case,
// and the later one (subtitle, "Late") overrides the earlier.
TEST_F(ContentItemModelTest, ColumnsAreFoundWithoutRegardToCaseAndTheLaterNameWins) {
    insert(ItemRow{.id = 6, .title = "Early", .subtitle = "Late"});
    auto item = itemFromQuery("select ID, TITLE as Title, subtitle as title from content_items");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->pk(), 6);
    EXPECT_EQ(item->title(), "Late");
    EXPECT_EQ(item->allAttributes().get("title"), Value("Late"));
    // The upper-case column "ID" is stored under the lower-case key "id".
    EXPECT_EQ(item->allAttributes().get("id"), Value("6"));
}

TEST_F(ContentItemModelTest, PipedListsReadAsTheRowWroteThem) {
    struct Case {
        std::optional<std::string> column;
        std::optional<Strings> tags;
    };
    // Only the outer pipes are stripped. "||", "|" and "" all give an empty list, while NULL gives
    // no list. An inner "||" keeps an empty element, so "|a||b|" gives three entries.
    const Case cases[] = {
        {"|a|b|", Strings{"a", "b"}},
        {"|a|", Strings{"a"}},
        {"||", Strings{}},
        {"|", Strings{}},
        {"", Strings{}},
        {std::nullopt, std::nullopt},
        {"|a||b|", Strings{"a", "", "b"}},
    };
    // Ids start at 11 and rise with each case, so every row is new and the query finds only that
    // row.
    std::int64_t id = 10;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.column.value_or("(NULL)"));
        // The same text goes into both tags and keywords, so one expectation checks both readers.
        insert(ItemRow{.id = ++id, .tags = each.column, .keywords = each.column});
        auto item = itemFromQuery("select * from content_items where id = " + std::to_string(id));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->tags(), each.tags);
        EXPECT_EQ(item->keywords(), each.tags);
    }
}

TEST_F(ContentItemModelTest, VideoAddressesComeFromExtraData) {
    struct Case {
        const char* extraData;
        std::optional<std::string> high;
        std::optional<std::string> low;
    };
    // The "video" value can be a plain string (used for both qualities), an "iphone" string (used
    // for both), or an "iphone" object with separate high and low entries. Any other platform key,
    // a non-string value, a non-object root, or malformed or empty text gives no address.
    const Case cases[] = {
        {R"({"video":"v.mp4"})", "v.mp4", "v.mp4"},
        {R"({"video":{"iphone":"i.mp4"}})", "i.mp4", "i.mp4"},
        {R"({"video":{"iphone":{"high":"h.mp4","low":"l.mp4"}}})", "h.mp4", "l.mp4"},
        {R"({"video":{"iphone":{"high":"h.mp4"}}})", "h.mp4", std::nullopt},
        {R"({"video":{"android":"a.mp4"}})", std::nullopt, std::nullopt},
        {R"({"video":5})", std::nullopt, std::nullopt},
        {R"({"other":1})", std::nullopt, std::nullopt},
        {R"(["video"])", std::nullopt, std::nullopt},
        {"not json {", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.extraData);
        auto item = ContentItem::initWithDictionary({{"extra_data", each.extraData}});
        EXPECT_EQ(item->hiBandwidthVideoUrl(), each.high);
        EXPECT_EQ(item->loBandwidthVideoUrl(), each.low);
    }
    // A dictionary is kept as JSON text, and read the same way.
    auto parsed = json::parse(R"({"video":{"iphone":{"high":"h.mp4","low":"l.mp4"}}})");
    // The dictionary is stored as compact JSON text with its keys in their given order, so the
    // exact string can be compared.
    auto item = ContentItem::initWithDictionary({{"extra_data", *parsed}});
    EXPECT_EQ(item->extraData(), R"({"video":{"iphone":{"high":"h.mp4","low":"l.mp4"}}})");
    EXPECT_EQ(item->hiBandwidthVideoUrl(), "h.mp4");
    EXPECT_EQ(item->loBandwidthVideoUrl(), "l.mp4");
}

// Each dictionary key is taken only when its value has a usable type. Numeric text such as "7" and
// "90" is accepted for number fields, but a number is refused for a text field.
TEST_F(ContentItemModelTest, AStreamingDictionaryTakesOnlyKeysOfTheRightType) {
    auto item = ContentItem::initWithDictionary({
        {"id", 42},
        {"parent_id", "7"},
        {"title", "Storm"},
        {"subtitle", 12},  // not a string: absent
        {"digest", "d42"},
        {"pub_date", 1797000000},
        {"tags", "|a|b|"},
        {"keywords", makeArray({"k"})},  // not a piped string: absent
        {"extra_data", 3},               // neither text nor dictionary: ignored
        {"excerpt", "Short"},
        {"duration", "90"},
    });
    EXPECT_EQ(item->pk(), 42);
    EXPECT_EQ(item->parentId(), 7);
    EXPECT_EQ(item->title(), "Storm");
    EXPECT_FALSE(item->subtitle());
    EXPECT_EQ(item->tags(), (Strings{"a", "b"}));
    EXPECT_FALSE(item->keywords());
    EXPECT_FALSE(item->extraData());
    // An item built from a dictionary has no database, so nothing can be loaded lazily for it.
    EXPECT_FALSE(item->database());
    ASSERT_TRUE(item->detail());
    // The detail is built from the same dictionary and shares the item's id, 42.
    EXPECT_EQ(item->detail()->pk(), 42);
    EXPECT_EQ(item->detail()->excerpt(), "Short");
    EXPECT_EQ(item->detail()->duration(), 90);

    // Without "excerpt" or "html_fragment" there is no detail.
    EXPECT_FALSE(ContentItem::initWithDictionary({{"id", 1}, {"source", "x"}})->detail());
    // "html_fragment" alone is enough, even without an id.
    EXPECT_TRUE(ContentItem::initWithDictionary({{"html_fragment", "<p>"}})->detail());
}

TEST_F(ContentItemModelTest, TheDictionaryFormCarriesOnlyWhatExists) {
    auto full = ContentItem::initWithDictionary({
        {"id", 42},
        {"parent_id", 7},
        {"title", "Storm"},
        {"subtitle", "Sub"},
        {"component_name", "detail"},
        {"app_unique_key", "k"},
        {"digest", "d42"},
        {"icon_url", "i.png"},
        {"extra_data", "{}"},
        {"tags", "|a|"},
        {"keywords", "|kw|"},
        {"sort_method", 2},
        {"display_order", 4},
        {"pub_date", 0},
        {"excerpt", "Ex"},
        {"source", "Src"},
        {"html_fragment", "<p>x</p>"},
        {"source_url", "https://news.example/1"},
        {"image_url", "img.jpg"},
        {"image_caption", "Cap"},
        {"duration", 30},
    });
    // Key order is fixed. "date" is derived from pub_date and "saved_item" is added. keywords and
    // sort_method never appear, even though both were set.
    const Strings verboseKeys = {
        "id",           "parent_fk", "component_name", "app_unique_key", "title",
        "digest",       "icon_url",  "extra_data",     "tags",           "pub_date",
        "date",         "subtitle",  "display_order",  "saved_item",     "excerpt",
        "source",       "duration",  "html_fragment",  "source_url",     "image_url",
        "image_caption"};
    EXPECT_EQ(full->convertToDictionary(true).keys(), verboseKeys);
    // The brief form drops subtitle, display_order, saved_item, html_fragment, source_url,
    // image_url and image_caption. It keeps excerpt, source and duration.
    const Strings briefKeys = {"id",     "parent_fk", "component_name", "app_unique_key",
                               "title",  "digest",    "icon_url",       "extra_data",
                               "tags",   "pub_date",  "date",           "excerpt",
                               "source", "duration"};
    EXPECT_EQ(full->convertToDictionary(false).keys(), briefKeys);
    Dictionary form = full->convertToDictionary();
    EXPECT_EQ(form.get("saved_item"), Value(false));
    // A pub_date of 0 is the epoch in UTC, shown as Thursday at 12:00am.
    EXPECT_EQ(form.get("date"), Value("Thursday, Jan 1, 1970 - 12:00am"));

    // Nothing set: the keys marked always, and nothing of a detail.
    auto bare = ContentItem::initWithDictionary({{"id", 3}});
    // With only an id, pub_date and date still appear, and the verbose form also adds
    // display_order and saved_item.
    EXPECT_EQ(bare->convertToDictionary(true).keys(),
              (Strings{"id", "pub_date", "date", "display_order", "saved_item"}));
    EXPECT_EQ(bare->convertToDictionary(false).keys(), (Strings{"id", "pub_date", "date"}));
}

TEST_F(ContentItemModelTest, DateTextFollowsTheConfigurationLocaleAndTimeZone) {
    const std::int64_t afternoon = 1797000000;  // 2026-12-11 14:40:00 UTC, a Friday
    // The default setup formats in English, in UTC, with a 12-hour clock and the day name first.
    EXPECT_EQ(ContentItemDetail::timeAsFormattedDate(afternoon), "Friday, Dec 11, 2026 - 2:40pm");

    // New York is UTC-5 in December, so 14:40 becomes 9:40am.
    platform().device().timeZoneIdentifier = "America/New_York";
    EXPECT_EQ(ContentItemDetail::timeAsFormattedDate(afternoon), "Friday, Dec 11, 2026 - 9:40am");
    platform().device().localeIdentifier = "fr_FR";
    // The locale changes the language of the names, so the French day name appears.
    EXPECT_NE(ContentItemDetail::timeAsFormattedDate(afternoon).find("vendredi"),
              std::string::npos);
    // These restore the default locale and zone, so the remaining checks in this test format 14:40
    // UTC.
    platform().device().localeIdentifier = "en_US";
    platform().device().timeZoneIdentifier = "UTC";

    // Only a final AM/PM is written in lower case.
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{{"MarrowcapHtmlPackage", Dictionary{{"ArticleDateFormat", "a h:mm"}}}}));
    EXPECT_EQ(ContentItemDetail::timeAsFormattedDate(afternoon), "PM 2:40");
    ASSERT_TRUE(QXConfigManager::configureWithDictionary(
        Dictionary{{"MarrowcapHtmlPackage", Dictionary{{"ArticleDateFormat", "yyyy-MM-dd a"}}}}));
    // With "a" last, the marker is lowered to "pm".
    EXPECT_EQ(ContentItemDetail::timeAsFormattedDate(afternoon), "2026-12-11 pm");
}

TEST_F(ContentItemModelTest, AdsKeywordsGroupsAndDescriptions) {
    // An ad has pk -1, takes its app key from the argument and has no title. Its description is
    // the fixed text "Ad".
    auto ad = ContentItem::contentItemAsAd("article_standard");
    EXPECT_EQ(ad->pk(), -1);
    EXPECT_TRUE(ad->isAd());
    EXPECT_EQ(ad->appUniqueKey(), "article_standard");
    EXPECT_FALSE(ad->title());
    EXPECT_EQ(ad->description(), "Ad");

    struct Case {
        const char* tags;
        const char* keywords;
        std::optional<std::string> expected;
    };
    // Keywords are joined with commas when their list is non-empty; otherwise the tags are used.
    // "||" is an empty keyword list, so the tags win. With neither column there is no string.
    const Case cases[] = {
        {"|politics|world|", nullptr, "politics,world"},
        {"|politics|world|", "|vote|poll|", "vote,poll"},
        {"|politics|", "||", "politics"},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& each : cases) {
        Dictionary d{{"title", "T"}};
        if (each.tags)
            d.set("tags", each.tags);
        if (each.keywords)
            d.set("keywords", each.keywords);
        auto item = ContentItem::initWithDictionary(d);
        EXPECT_EQ(item->adKeywordsAsString(), each.expected) << (each.tags ? each.tags : "-");
        // For an ordinary item, the description is the title.
        EXPECT_EQ(item->description(), "T");
    }
    // Only the exact names "list" and "generic_group" mark a group. The match is case-sensitive,
    // so "List" is not a group.
    for (auto [kind, group] :
         {std::pair{"list", true}, {"generic_group", true}, {"detail", false}, {"List", false}}) {
        EXPECT_EQ(ContentItem::initWithDictionary({{"component_name", kind}})->isGroup(), group)
            << kind;
    }
}

TEST_F(ContentItemModelTest, ParentDetailAndChildrenLoadThroughTheDatabase) {
    // Item 1 is the root, with sort method 1. Items 2 and 3 are its children, with display orders
    // 2 and 1. Detail 20 belongs to item 2.
    insert(ItemRow{.id = 1, .title = "Root", .sortMethod = 1});
    insert(ItemRow{.id = 2, .parent = 1, .detail = 20, .title = "B", .displayOrder = 2});
    insert(ItemRow{.id = 3, .parent = 1, .title = "A", .displayOrder = 1});
    insert(DetailRow{.id = 20, .excerpt = "Ex", .html = "<p>b</p>"});

    auto story = db()->executeQuery("select * from content_items where id = 2");
    ASSERT_TRUE(story && story->next());
    auto item = ContentItem::contentItemWithResultSet(*story, db());
    // The result set is released before any link is followed, so each lazy load runs its own
    // query.
    story.reset();
    ASSERT_TRUE(item->parent());
    EXPECT_EQ(item->parent()->title(), "Root");
    ASSERT_TRUE(item->detail());
    EXPECT_EQ(item->detail()->pk(), 20);
    // Kept once found.
    exec("delete from content_item_details");
    EXPECT_EQ(item->detail()->excerpt(), "Ex");
    EXPECT_FALSE(item->children());  // a leaf: none, not an empty list

    auto root = item->parent();
    auto children = root->children();
    ASSERT_TRUE(children);
    EXPECT_EQ(ids(children), (std::vector<std::int64_t>{3, 2}));  // display order
    // A child's parent is the same root object, not a second copy loaded again.
    EXPECT_EQ((*children)[0]->parent(), root);

    // The brief form is used, with a limit of 1. Only the first child by display order, "A", is
    // included, and the brief form leaves out display_order.
    Dictionary withChildren = root->convertToDictionaryWithChildren(false, 1);
    ASSERT_EQ(withChildren.get("children").size(), 1u);
    EXPECT_EQ(withChildren.get("children")[0]["title"], Value("A"));
    EXPECT_FALSE(withChildren.get("children")[0].dictionary()->contains("display_order"));
    // The verbose form with a limit of 1 and a further argument of 5 still includes one child.
    EXPECT_EQ(root->convertToDictionaryWithChildren(true, 1, 5).get("children").size(), 1u);
    // A leaf gets no "children" key at all.
    EXPECT_FALSE(item->convertToDictionaryWithChildren().contains("children"));

    // Without a database (or once it is gone) nothing loads.
    auto loose = ContentItem::initWithDictionary({{"id", 2}, {"parent_id", 1}});
    EXPECT_FALSE(loose->parent());
    EXPECT_FALSE(loose->detail());
    EXPECT_FALSE(loose->children());
    auto orphan = db()->executeQuery("select * from content_items where id = 3");
    ASSERT_TRUE(orphan && orphan->next());
    auto kept = ContentItem::contentItemWithResultSet(*orphan, db());
    orphan.reset();
    // After closing, the item reports no database, and its parent no longer loads.
    closeDatabase();
    EXPECT_FALSE(kept->database());
    EXPECT_FALSE(kept->parent());
}

}  // namespace
}  // namespace velmo::testing
