// The local search through its trigram index gives exactly the rows of the
// LIKE conditions alone, for awkward words, for rows saved after the index
// was built, and after the content is replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "Classes/Database/ContentSearchIndex.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "database/DatabaseFixtures.h"
#include "support/HeadlessTest.h"

namespace velmo::testing {
namespace {

struct Row {
    int id;
    int parent;
    const char* title;
    const char* subtitle;
    const char* excerpt;
    const char* html;
    const char* caption;
};

// Top-level rows (parent 0) unless said otherwise; a null text is NULL.
// Row 8 has no detail row joined.
const Row kRows[] = {
    {1, 0, "Harbor cleanup begins", nullptr, "Volunteers gather", "<p>boats</p>", nullptr},
    {2, 0, "HARBOR news", "", nullptr, "<p>the Cleanup crew</p>", nullptr},
    {3, 0, "École reopens", nullptr, "ÉCOLE news", nullptr, "Élèves à l'école"},
    {4, 0, "100% recycled", "under_score", nullptr, nullptr, nullptr},
    {5, 0, "He said \"hello\" to 'them'", nullptr, nullptr, nullptr, nullptr},
    {6, 0, "ab cd", nullptr, "x", nullptr, nullptr},
    {7, 0, "Café", nullptr, nullptr, "naïve CAFÉ", nullptr},
    {8, 0, "unrelated harborless", nullptr, nullptr, nullptr, nullptr},
    {9, 42, "harbor cleanup elsewhere", nullptr, nullptr, nullptr, nullptr},
    {10, 0, "100 percent", "under score", nullptr, nullptr, "a\\b"},
};

class SearchIndexTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        content = WritableDatabaseManager::initWithName("contentVelmo");
        ASSERT_TRUE(content);
        for (const Row& row : kRows) {
            auto text = [](const char* t) { return t ? Value(std::string(t)) : Value(); };
            ASSERT_TRUE(content->executeUpdate(
                "insert into content_items (id, parent_fk, detail_fk, title, subtitle) values "
                "(?, ?, ?, ?, ?)",
                {Value(row.id), Value(row.parent), row.id == 8 ? Value() : Value(row.id),
                 text(row.title), text(row.subtitle)}));
            ASSERT_TRUE(content->executeUpdate(
                "insert into content_item_details (id, excerpt, html_fragment, image_caption) "
                "values (?, ?, ?, ?)",
                {Value(row.id), text(row.excerpt), text(row.html), text(row.caption)}));
        }
    }

    ContentItemFilter searchFor(const std::string& term) const {
        ContentItemFilter filter;
        filter.searchTerm = term;
        filter.parentContentItem = parent;
        return filter;
    }

    // The ids of the statement's rows, sorted (rows of equal order may come
    // in any order).
    std::vector<std::int64_t> idsOf(const ContentItemStatement& statement) {
        std::vector<std::int64_t> ids;
        auto rows = content->executeQuery(statement.sql, statement.arguments);
        while (rows && rows->next())
            ids.push_back(rows->longForColumn(0));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::vector<std::int64_t> likeIds(const std::string& term) {
        return idsOf(ContentItemDAO::filterStatementForParams(searchFor(term)));
    }

    // The rows of the search as the lists run it (through the index when it
    // is current); ids are read from the statement, since an item read from
    // the search's join takes the detail's id.
    std::vector<std::int64_t> searchIds(const std::string& term) {
        const auto filter = searchFor(term);
        const auto items = ContentItemDAO(content).contentItemsWithParams(filter);
        auto ids = idsOf(
            ContentItemDAO::filterStatementForParams(filter, content_search::isCurrent(*content)));
        EXPECT_EQ(items.size(), ids.size()) << "term: " << term;
        return ids;
    }

    void expectSameRowsAsLike(const std::vector<std::string>& terms) {
        for (const auto& term : terms)
            EXPECT_EQ(searchIds(term), likeIds(term)) << "term: " << term;
    }

    std::shared_ptr<WritableDatabaseManager> content;
    // The search looks among this item's children (none: the top level).
    std::shared_ptr<ContentItem> parent;
};

TEST_F(SearchIndexTest, GivesTheRowsOfLikeForAwkwardWords) {
    EXPECT_FALSE(content_search::isCurrent(*content));
    ASSERT_TRUE(content->buildSearchIndex());
    ASSERT_TRUE(content_search::isCurrent(*content));

    struct Case {
        std::string term;
        bool usesIndex;
        std::vector<std::int64_t> rows;  // what LIKE gives, spelled out
    };
    const std::vector<Case> cases = {
        {"harbor cleanup", true, {1, 2}},
        {"HARBOR", true, {1, 2, 8}},
        {"Harb clea", true, {1, 2}},
        {"ab", false, {6}},  // under three characters: LIKE alone
        {"cd ab", false, {6}},
        {"a", false, {1, 2, 5, 6, 7, 8, 10}},
        {"ab harbor", true, {}},   // one word decided by the index, one not
        {"100%", false, {4, 10}},  // % and _ are LIKE's wildcards
        {"%", false, {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {"under_score", false, {4, 10}},
        {"_nder", false, {4, 10}},
        {"\"hello\"", true, {5}},  // quotes inside the index's own syntax
        {"'them'", true, {5}},
        {"\"", false, {5}},
        {"école", true, {3}},  // LIKE folds ASCII letters only
        {"ÉCOLE", true, {3}},
        {"éco", true, {3}},
        {"café", true, {7}},
        {"Café", true, {7}},
        {"CAFÉ", true, {7}},
        {"naïve", true, {7}},
        {"a\\b", true, {10}},
        {"OR", false, {1, 2, 4, 8, 10}},
        {"AND NOT", true, {}},
        {"harbor\u3000cleanup", true, {1, 2}},  // split at a wide space too
        {"", false, {1, 2, 3, 4, 5, 6, 7, 8, 10}},
        {"zzzz", true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(likeIds(c.term), c.rows) << "term: " << c.term;
        EXPECT_EQ(searchIds(c.term), c.rows) << "term: " << c.term;
        const auto statement = ContentItemDAO::filterStatementForParams(searchFor(c.term), true);
        EXPECT_EQ(statement.sql.find("MATCH") != std::string::npos, c.usesIndex)
            << "term: " << c.term;
    }
}

TEST_F(SearchIndexTest, RowsSavedAfterTheBuildAndReplacedContentAreFound) {
    ASSERT_TRUE(content->buildSearchIndex());

    // Two new rows and two rows saved again with other texts, all under
    // row 1.
    auto item = [](int id, const std::string& title) {
        return ContentItem::initWithDictionary(
            {{"id", id}, {"parent_id", 1}, {"title", title}, {"excerpt", "saved later"}});
    };
    ASSERT_TRUE(content->saveContentItems({item(50, "Harbor pending"), item(6, "harbor again"),
                                           item(2, "Quiet day"), item(51, "Calm")}));
    ASSERT_TRUE(content_search::isCurrent(*content));
    parent = ContentItemDAO(content).contentItemForId(Value(1));
    ASSERT_TRUE(parent);
    EXPECT_EQ(searchIds("harbor"), (std::vector<std::int64_t>{6, 50}));
    expectSameRowsAsLike({"harbor", "saved later", "quiet", "cleanup"});

    // An import replaces the content: the index is stale, the search reads
    // the rows by LIKE and asks for a build on the worker.
    auto configPath = documentsPath("config.db");
    writeConfigDatabase(configPath, ConfigFixture().withItems(4).withTitles("Harbor "));
    auto config = QXDatabaseManager::initWithPath(configPath);
    ASSERT_TRUE(content->importDataFromDatabase(*config));
    parent = ContentItemDAO(content).contentItemForId(Value(1));
    ASSERT_TRUE(parent);
    EXPECT_FALSE(content_search::isCurrent(*content));
    EXPECT_EQ(searchIds("harbor"), (std::vector<std::int64_t>{2, 3, 4}));
    ASSERT_TRUE(runUntil([&] { return content_search::isCurrent(*content); }));
    expectSameRowsAsLike({"harbor", "Harbor 3", "pending", "story"});
}

}  // namespace
}  // namespace velmo::testing
