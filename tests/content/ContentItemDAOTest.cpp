// The content queries: single lookups, children, and the filter query in its
// tag and search modes, checked on the rows a real database returns and on
// the statement text where it is fixed.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/ContentItemDetail.h"
#include "content/ContentFixture.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

using Ids = std::vector<std::int64_t>;

// A root item 1 holds sections 7 and 8. Section 7's children are 71 to 75; section 8's are 81 to
// 83. Items 71 and 72 link to details 501 and 502; the others have none.
class ContentItemDAOTest : public ContentTest {
  protected:
    void SetUp() override {
        ContentTest::SetUp();
        // Section 7 lists newest id first, section 8 by display order.
        insert(ItemRow{.id = 1, .title = "Root", .componentName = "list"});
        insert(ItemRow{
            .id = 7, .parent = 1, .title = "World", .sortMethod = 0, .appUniqueKey = "worldnews"});
        insert(ItemRow{.id = 8, .parent = 1, .title = "Shows", .sortMethod = 1});
        insert(ItemRow{.id = 71,
                       .parent = 7,
                       .detail = 501,
                       .title = "Storm warning issued",
                       .tags = "|a|b|",
                       .digest = "d71",
                       .pubDate = 300,
                       .displayOrder = 3});
        insert(ItemRow{.id = 72,
                       .parent = 7,
                       .detail = 502,
                       .title = "Harbor opens",
                       .tags = "|a|b|c|",
                       .digest = "d72",
                       .pubDate = 100,
                       .displayOrder = 1});
        insert(ItemRow{.id = 73,
                       .parent = 7,
                       .title = "A STORM passes",
                       .tags = "|a|",
                       .digest = "d73",
                       .pubDate = 200,
                       .displayOrder = 2});
        // Item 74 has no tags. Tag queries that require "tags IS NOT NULL" leave it out, while
        // children and search include it.
        insert(ItemRow{.id = 74, .parent = 7, .title = "Untagged storm warning", .pubDate = 400});
        // The apostrophe in item 75's title and tag is used by the quote cases below.
        insert(ItemRow{
            .id = 75, .parent = 7, .title = "It's O'Neil", .tags = "|b|it's|", .pubDate = 50});
        insert(ItemRow{.id = 81,
                       .parent = 8,
                       .title = "Evening",
                       .tags = "|x|",
                       .pubDate = 500,
                       .displayOrder = 2});
        insert(ItemRow{.id = 82,
                       .parent = 8,
                       .title = "Morning",
                       .tags = "|x|",
                       .pubDate = 600,
                       .displayOrder = 1});
        // Items 83 and 81 share the title "Evening" for the grouping cases.
        insert(ItemRow{.id = 83,
                       .parent = 8,
                       .title = "Evening",
                       .tags = "|x|y|",
                       .pubDate = 700,
                       .displayOrder = 3});
        insert(DetailRow{.id = 501,
                         .excerpt = "Rain all day",
                         .html = "<p>The WARNING</p>",
                         .sourceUrl = "https://news.example/71"});
        insert(DetailRow{.id = 502,
                         .excerpt = "A storm came",
                         .html = "<p>warning lifted</p>",
                         .imageCaption = "Boats"});
    }

    // Each call builds a new DAO over the fixture's one database.
    ContentItemDAO dao() { return ContentItemDAO(db()); }
    std::shared_ptr<ContentItem> item(std::int64_t id) { return dao().contentItemForId(Value(id)); }
    Ids query(const ContentItemFilter& filter) { return ids(dao().contentItemsWithParams(filter)); }
};

TEST_F(ContentItemDAOTest, SingleItemsAreFoundByBoundValues) {
    EXPECT_EQ(dao().contentItemWithNoParents()->pk(), 1);
    EXPECT_EQ(dao().contentItemForId(Value(72))->title(), "Harbor opens");
    // The text "72" finds the same row as the number 72.
    EXPECT_EQ(dao().contentItemForId(Value("72"))->pk(), 72);
    EXPECT_FALSE(dao().contentItemForId(Value(999)));
    EXPECT_EQ(dao().contentItemForDigest("d73")->pk(), 73);
    // The quotes are bound as part of the value, so this text matches no digest.
    EXPECT_FALSE(dao().contentItemForDigest("d73' or '1'='1"));
    EXPECT_EQ(dao().contentItemForAppUniqueKey("worldnews")->pk(), 7);
    EXPECT_EQ(dao().contentItemDetailForId(Value(502))->imageCaption(), "Boats");
    EXPECT_EQ(dao().contentItemForKey("title", Value("Morning"))->pk(), 82);
    // The column name is accepted whatever its case.
    EXPECT_EQ(dao().contentItemForKey("TITLE", Value("Morning"))->pk(), 82);
    EXPECT_EQ(dao().contentItemDetailForKey("excerpt", Value("A storm came"))->pk(), 502);
}

TEST_F(ContentItemDAOTest, OnlyColumnsOfTheTableAreNamedInALookup) {
    // Each name must be a column of the table being searched. "excerpt" is a detail column, so it
    // fails for items. "title" is an item column, so it fails for details.
    const char* hostile[] = {
        "id = id or id", "title; drop table content_items; --", "excerpt", "ci.title", "", "1"};
    for (const char* column : hostile) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(dao().contentItemForKey(column, Value("Morning")));
        EXPECT_FALSE(dao().contentItemDetailForKey(column, Value("Boats")));
    }
    EXPECT_FALSE(dao().contentItemDetailForKey("title", Value("Boats")));
    // Item 82 is still found, so none of the texts above was run as SQL.
    EXPECT_TRUE(dao().contentItemForId(Value(82)));  // the table is still there
}

TEST_F(ContentItemDAOTest, ChildrenComeInTheirParentsOrderAndWindow) {
    struct Case {
        std::int64_t parent;
        std::int64_t offset;
        std::int64_t limit;
        Ids expected;
    };
    const Case cases[] = {
        {7, -1, -1, {75, 74, 73, 72, 71}},  // sort method 0: newest id first
        {8, -1, -1, {82, 81, 83}},          // other: display order
        {7, -1, 2, {75, 74}},
        {7, 1, 2, {74, 73}},
        {7, 3, 0, {75, 74, 73, 72, 71}},  // no limit: the offset is not used
        {71, -1, -1, {}},
    };
    for (const auto& each : cases) {
        // Packs the case into one number: parent 7, offset 1, limit 2 gives 7012.
        SCOPED_TRACE(each.parent * 1000 + each.offset * 10 + each.limit);
        auto parent = item(each.parent);
        auto children = dao().childrenOfContentItem(parent, each.offset, each.limit);
        EXPECT_EQ(ids(children), each.expected);
        // A parent without children answers none, not an empty list.
        EXPECT_EQ(children.has_value(), !each.expected.empty());
        if (children) {
            for (const auto& child : *children)
                EXPECT_EQ(child->parent(), parent);
        }
    }
    auto byPubDate = item(8);
    // The sort method is changed only on the object, and the query follows it. Order by pub_date
    // desc gives 83 (700), 82 (600), 81 (500).
    byPubDate->setSortMethod(2);
    EXPECT_EQ(ids(dao().childrenOfContentItem(byPubDate, -1, -1)), (Ids{83, 82, 81}));

    // Only ids below 74, still newest first and limited to 2. Nothing lies below 71, so that query
    // gives none.
    EXPECT_EQ(ids(dao().childrenOfContentItemLessThanPk(item(7), 74, 2)), (Ids{73, 72}));
    EXPECT_FALSE(dao().childrenOfContentItemLessThanPk(item(7), 71, 5));
    // Each order text begins with a space, which produces the double space in "ORDER BY  id desc"
    // below. Any unknown method, such as 7, falls back to display order.
    EXPECT_EQ(ContentItemDAO::sqlOrderForSortMethod(0), " id desc");
    EXPECT_EQ(ContentItemDAO::sqlOrderForSortMethod(2), " pub_date desc");
    EXPECT_EQ(ContentItemDAO::sqlOrderForSortMethod(7), " display_order asc");
}

TEST_F(ContentItemDAOTest, TagFiltersBuildTheirConditionInOrder) {
    auto seven = item(7);
    auto eight = item(8);
    struct Case {
        const char* name;
        ContentItemFilter filter;
        std::string sql;
        std::vector<Value> arguments;
        Ids rows;
    };
    const std::string base = "SELECT * FROM content_items WHERE";
    // Each included tag adds "tags LIKE ?" bound to "%|tag|%", and each excluded tag adds "NOT
    // LIKE". Without included tags, "tags IS NOT NULL" is added, which leaves out item 74. Without
    // a parent there is no parent condition and the order is pub_date desc; with one, the parent's
    // sort method decides. LIMIT is written as "offset,limit", and a limit of 0 writes no LIMIT.
    const Case cases[] = {
        {"parent, included and excluded",
         {.parentContentItem = seven, .includedTags = {"a", "b"}, .excludedTags = {"c"}},
         base + " parent_fk = 7 AND tags LIKE ? AND tags LIKE ? AND tags NOT LIKE ? ORDER BY  id "
                "desc",
         {"%|a|%", "%|b|%", "%|c|%"},
         {71}},
        {"nothing: tagged items, newest publication first",
         {},
         base + " tags IS NOT NULL ORDER BY  pub_date desc",
         {},
         {83, 82, 81, 71, 73, 72, 75}},
        {"parent with sort method 1",
         {.parentContentItem = eight},
         base + " parent_fk = 8 AND tags IS NOT NULL ORDER BY  display_order asc",
         {},
         {82, 81, 83}},
        {"parent and only excluded tags",
         {.parentContentItem = seven, .excludedTags = {"b", "c"}},
         base + " parent_fk = 7 AND tags IS NOT NULL AND tags NOT LIKE ? AND tags NOT LIKE ? "
                "ORDER BY  id desc",
         {"%|b|%", "%|c|%"},
         {73}},
        {"no parent, included tag",
         {.includedTags = {"x"}},
         base + " tags LIKE ? ORDER BY  pub_date desc",
         {"%|x|%"},
         {83, 82, 81}},
        {"empty arrays count as absent",
         {.parentContentItem = eight, .includedTags = {}, .excludedTags = {}},
         base + " parent_fk = 8 AND tags IS NOT NULL ORDER BY  display_order asc",
         {},
         {82, 81, 83}},
        {"a whole tag only",
         {.includedTags = {"b|c"}},
         base + " tags LIKE ? ORDER BY  pub_date desc",
         {"%|b|c|%"},
         {72}},
        {"time becomes pub_date",
         {.parentContentItem = seven, .includedTags = {"a"}, .orderByField = "time asc"},
         base + " parent_fk = 7 AND tags LIKE ? ORDER BY pub_date asc",
         {"%|a|%"},
         {72, 73, 71}},
        {"grouping",
         {.parentContentItem = eight,
          .orderByField = "display_order desc",
          .groupByField = "title"},
         base + " parent_fk = 8 AND tags IS NOT NULL GROUP BY title ORDER BY display_order desc",
         {},
         {}},  // which row of a group SQLite keeps is its own choice
        {"window",
         {.parentContentItem = seven, .rowLimit = 2, .beginningRowOffset = 1},
         base + " parent_fk = 7 AND tags IS NOT NULL ORDER BY  id desc LIMIT 1,2",
         {},
         {73, 72}},
        {"limit without offset",
         {.parentContentItem = seven, .rowLimit = 2},
         base + " parent_fk = 7 AND tags IS NOT NULL ORDER BY  id desc LIMIT 2",
         {},
         {75, 73}},
        {"negative offset",
         {.parentContentItem = seven, .rowLimit = 2, .beginningRowOffset = -1},
         base + " parent_fk = 7 AND tags IS NOT NULL ORDER BY  id desc LIMIT 2",
         {},
         {75, 73}},
        {"limit 0 is no limit",
         {.parentContentItem = seven, .rowLimit = 0, .beginningRowOffset = 40},
         base + " parent_fk = 7 AND tags IS NOT NULL ORDER BY  id desc",
         {},
         {75, 73, 72, 71}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        auto statement = ContentItemDAO::filterStatementForParams(each.filter);
        EXPECT_EQ(statement.sql, each.sql);
        EXPECT_EQ(statement.arguments, each.arguments);
        auto rows = dao().contentItemsWithParams(each.filter);
        // Cases with no expected rows, like the grouping case, check only the statement text.
        if (!each.rows.empty()) {
            EXPECT_EQ(ids(rows), each.rows);
        }
    }
    // Grouping: one row per title.
    auto grouped = dao().contentItemsWithParams({.parentContentItem = eight,
                                                 .orderByField = "display_order desc",
                                                 .groupByField = "title"});
    // Titles "Evening" and "Morning" give two groups. Whichever Evening row is kept has display
    // order 2 or 3, so Morning (82, order 1) comes second.
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[1]->pk(), 82);

    // The window texts the lists rely on.
    auto window = ContentItemDAO::filterStatementForParams(
        {.parentContentItem = seven, .rowLimit = 20, .beginningRowOffset = 40});
    // Offset 40, limit 20 is written as " LIMIT 40,20".
    EXPECT_TRUE(window.sql.ends_with(" LIMIT 40,20")) << window.sql;
}

TEST_F(ContentItemDAOTest, SearchMatchesEveryWordInAnyOfFiveColumns) {
    auto seven = item(7);
    ContentItemFilter filter{.parentContentItem = seven,
                             .includedTags = {"nothing"},  // ignored in search mode
                             .searchTerm = "storm  warning"};
    // Search mode joins the details, ignores the tags and drops "tags IS NOT NULL", so untagged 74
    // can match. Each word adds one five-column OR group. Arguments 0 to 4 carry the first word
    // and 5 to 9 the second; the double space between words adds no empty word.
    auto statement = ContentItemDAO::filterStatementForParams(filter);
    const std::string condition =
        " AND (ci.title LIKE ? OR ci.subtitle LIKE ? OR cid.excerpt LIKE ? OR "
        "cid.html_fragment LIKE ? OR cid.image_caption LIKE ?)";
    EXPECT_EQ(statement.sql,
              "SELECT * FROM content_items ci LEFT OUTER JOIN content_item_details cid ON "
              "ci.detail_fk = cid.id WHERE parent_fk = 7" +
                  condition + condition + " ORDER BY  id desc");
    ASSERT_EQ(statement.arguments.size(), 10u);
    EXPECT_EQ(statement.arguments[0], Value("%storm%"));
    EXPECT_EQ(statement.arguments[5], Value("%warning%"));

    // 74: both in the title; 72: "storm" in the excerpt, "warning" in the
    // body; 71: both in the title. An item found by search takes its
    // detail's id (0 without a detail) and the columns of both rows.
    auto found = dao().contentItemsWithParams(filter);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(ids(found), (Ids{0, 502, 501}));
    EXPECT_EQ(found[0]->title(), "Untagged storm warning");
    // Attribute values from the join come back as text, so the item's id is "74", not 74.
    EXPECT_EQ(found[0]->allAttributes().get("id"), Value("74"));
    EXPECT_EQ(found[1]->allAttributes().get("excerpt"), Value("A storm came"));
    EXPECT_EQ(found[2]->allAttributes().get("detail_fk"), Value("501"));

    struct Case {
        std::string term;
        std::size_t words;
        Ids rows;
    };
    // "STORM" finds 74, 73, 72 (via its excerpt) and 71, shown as 0, 0, 502, 501. The "OR" case
    // splits into four words, storm", OR, 1=1 and --, which no child holds all of. An empty term
    // adds no condition, so all five children of 7 come back.
    const Case cases[] = {
        {"STORM", 1, {0, 0, 502, 501}},              // LIKE ignores ASCII case
        {"\tstorm\nwarning\r\n", 2, {0, 502, 501}},  // any white space splits
        {"storm\xC2\xA0warning", 2, {0, 502, 501}},  // a no-break space too
        {"boats", 1, {502}},                         // the image caption
        {"", 0, {0, 0, 0, 502, 501}},                // no words: every child
        {"   ", 0, {0, 0, 0, 502, 501}},
        {"O'Neil", 1, {0}},  // a quote is just a character
        {"storm\" OR 1=1 --", 4, {}},
        {"%", 1, {0, 0, 0, 502, 501}},  // LIKE wildcards keep their meaning
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.term);
        ContentItemFilter search{.parentContentItem = seven, .searchTerm = each.term};
        // Five bound arguments per word, so the word count can be read from the statement.
        EXPECT_EQ(ContentItemDAO::filterStatementForParams(search).arguments.size(),
                  each.words * 5);
        EXPECT_EQ(ids(dao().contentItemsWithParams(search)), each.rows);
    }
    // Without a parent the search looks under parent 0.
    EXPECT_TRUE(dao().contentItemsWithParams({.searchTerm = "storm"}).empty());
    // Grouping by id names the item's own column in the join.
    auto grouped = dao().contentItemsWithParams(
        {.parentContentItem = seven, .searchTerm = "storm", .groupByField = "id"});
    // Grouping by id keeps one row each for 74, 73, 72 and 71.
    EXPECT_EQ(grouped.size(), 4u);
}

TEST_F(ContentItemDAOTest, HostileTagsAndWordsOnlyChangeWhatMatches) {
    const std::vector<std::string> hostile = {"a' OR '1'='1", "a|' OR tags IS NULL --", "'", "\"",
                                              "a'; DROP TABLE content_items; --"};
    for (const auto& tag : hostile) {
        SCOPED_TRACE(tag);
        platform::LogCapture log;
        // A quote-laden tag is bound inside "%|tag|%" and matches nothing. As an excluded tag it
        // leaves the three x-tagged items 81, 82 and 83.
        EXPECT_TRUE(dao().contentItemsWithParams({.includedTags = {tag}}).empty());
        EXPECT_EQ(
            dao().contentItemsWithParams({.includedTags = {"x"}, .excludedTags = {tag}}).size(),
            3u);
        EXPECT_TRUE(dao().contentItemsWithParams({.searchTerm = tag}).empty());
        // No database error is logged, so each statement still ran as written.
        EXPECT_FALSE(log.contains("Database error")) << log.lines().front();
    }
    // A tag with a quote matches like any other.
    EXPECT_EQ(query({.includedTags = {"it's"}}), (Ids{75}));
    // The root item is still found, so the table was not dropped.
    EXPECT_EQ(dao().contentItemWithNoParents()->pk(), 1);
}

TEST_F(ContentItemDAOTest, OrderingAndGroupingTextsAreChecked) {
    auto seven = item(7);
    struct Case {
        std::optional<std::string> order;
        std::optional<std::string> group;
        std::string tail;  // of the statement text
        bool logged;
    };
    // Accepted texts name item columns with an optional asc or desc, lowercased ("TITLE Asc"
    // becomes "title asc"). Anything else is logged and replaced by the parent's order. A group
    // text takes column names only; a direction makes it rejected.
    const Case cases[] = {
        {"id desc, TITLE Asc", std::nullopt, " ORDER BY id desc, title asc", false},
        {"pub_date", std::nullopt, " ORDER BY pub_date", false},
        {"", std::nullopt, " ORDER BY  id desc", false},
        {"title; drop table content_items", std::nullopt, " ORDER BY  id desc", true},
        {"(select 1)", std::nullopt, " ORDER BY  id desc", true},
        {"excerpt desc", std::nullopt, " ORDER BY  id desc", true},
        {"title desc desc", std::nullopt, " ORDER BY  id desc", true},
        {"title,", std::nullopt, " ORDER BY  id desc", true},
        {std::nullopt, "title, digest", " GROUP BY title, digest ORDER BY  id desc", false},
        {std::nullopt, "title desc", " ORDER BY  id desc", true},
        {std::nullopt, "1) union select * from content_items --", " ORDER BY  id desc", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.order.value_or("") + " / " + each.group.value_or(""));
        platform::LogCapture log;
        ContentItemFilter filter{.parentContentItem = seven,
                                 .includedTags = {"a"},
                                 .orderByField = each.order,
                                 .groupByField = each.group};
        auto sql = ContentItemDAO::filterStatementForParams(filter).sql;
        EXPECT_TRUE(sql.ends_with(each.tail)) << sql;
        EXPECT_EQ(!log.lines().empty(), each.logged);
        // Rejected texts fall back rather than failing the query, so every case still returns
        // rows.
        EXPECT_FALSE(dao().contentItemsWithParams(filter).empty());
    }
}

TEST_F(ContentItemDAOTest, AFilterDictionaryReadsItsKeysByType) {
    // Each key is read only when it has the expected type. The non-string 3 is dropped from the
    // included tags, and the number 5 gives no grouping. The string offset "1" is still read as 1,
    // as the result below shows.
    auto filter = ContentItemFilter::fromDictionary(
        {{"FILTER_PARAM_INCLUDED_TAGS_ARRAY", makeArray({"a", 3, "b"})},
         {"FILTER_PARAM_EXCLUDED_TAGS_ARRAY", "c"},  // not an array: absent
         {"FILTER_PARAM_ORDERBY_FIELD", "time desc"},
         {"FILTER_PARAM_GROUPBY_FIELD", 5},
         {"FILTER_PARAM_ROW_LIMIT", 2},
         {"FILTER_PARAM_BEGINNING_ROW_OFFSET", "1"}},
        item(7));
    EXPECT_EQ(filter.includedTags, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(filter.excludedTags.empty());
    EXPECT_FALSE(filter.groupByField);
    EXPECT_FALSE(filter.searchTerm);
    EXPECT_EQ(query(filter), (Ids{72}));  // 71, 72 by pub_date desc, from the second row
}

TEST_F(ContentItemDAOTest, ADatabaseThatIsGoneAnswersNothing) {
    // The copied DAO is made while the database is open and outlives the fixture's reference.
    ContentItemDAO orphan = dao();
    auto seven = item(7);
    closeDatabase();
    EXPECT_FALSE(orphan.contentItemWithNoParents());
    EXPECT_FALSE(orphan.contentItemForId(Value(7)));
    EXPECT_FALSE(orphan.childrenOfContentItem(seven, -1, -1));
    EXPECT_TRUE(orphan.contentItemsWithParams({}).empty());
    // The item's own link to the database is gone too, so it answers no children.
    EXPECT_FALSE(seven->children());
}

// The story addresses of many rows come together: the same as each row's
// detail gives, none for a detail without one, nothing for rows without a
// detail, a read detail or a missing detail row, across more ids than one
// statement takes; rows sharing a detail both get it.
TEST_F(ContentItemDAOTest, StoryAddressesOfManyRowsComeTogether) {
    // The inserts are written in one transaction rather than one per insert.
    exec("BEGIN");
    // Every seventh row (i % 7 == 6) has no detail: 171 of the 1200. Every fifth detail (i % 5 ==
    // 4) has no source address and is answered with none. A detail row is written for every i,
    // linked or not.
    for (std::int64_t i = 0; i < 1200; ++i) {
        std::optional<std::int64_t> detail;
        if (i % 7 != 6)
            detail = 20000 + i;
        insert(ItemRow{.id = 10000 + i, .parent = 8, .detail = detail, .title = "Story"});
        std::optional<std::string> url;
        if (i % 5 != 4)
            url = "https://news.example/" + std::to_string(i) + "-story";
        insert(DetailRow{.id = 20000 + i, .sourceUrl = url});
    }
    // Item 9998 shares detail 20005 with 10005. Item 9997 points at a detail row that does not
    // exist.
    insert(ItemRow{.id = 9998, .parent = 8, .detail = 20005, .title = "Same detail"});
    insert(ItemRow{.id = 9997, .parent = 8, .detail = 99999, .title = "Detail row missing"});
    exec("COMMIT");

    auto rows = dao().childrenOfContentItem(item(8), -1, -1);
    ASSERT_TRUE(rows);
    ContentItemList items = *rows;
    std::shared_ptr<ContentItem> alreadyRead;
    // Asking for 10001's detail loads it, which makes 10001 the row whose detail is already read.
    for (const auto& each : items)
        if (each->pk() == 10001)
            alreadyRead = each;
    ASSERT_TRUE(alreadyRead && alreadyRead->detail());

    auto urls = dao().sourceUrlsOfUnreadDetails(items);
    std::size_t answered = 0;
    for (const auto& each : items) {
        SCOPED_TRACE(each->pk());
        auto found = urls.find(each.get());
        // These rows must be absent from the answer: 10001 (detail already read), 9997 (detail row
        // missing), 81 to 83 (ids below 9997, no detail), and the rows made without a detail.
        if (each->pk() == 10001 || each->pk() == 9997 || each->pk() < 9997 ||
            (each->pk() >= 10000 && (each->pk() - 10000) % 7 == 6)) {
            EXPECT_EQ(found, urls.end());
            continue;
        }
        ASSERT_NE(found, urls.end());
        ++answered;
        // What the row's own detail says.
        auto detail = each->detail();
        ASSERT_TRUE(detail);
        // The addresses were gathered before this loop loads each detail, so the comparison checks
        // them against the row's own detail.
        EXPECT_EQ(found->second, detail->sourceUrl());
    }
    // 1200 rows, less 171 without a detail, less 10001, plus 9998: 1029.
    EXPECT_EQ(answered, 1200u - 1200u / 7 - 1 + 1);
    // The answer holds nothing beyond the rows counted above.
    EXPECT_EQ(urls.size(), answered);
}

}  // namespace
}  // namespace velmo::testing
