// A data source over a real content database follows a new import: it finds
// its root again (database root or application unique key), runs its filter
// again and says so; a root it cannot find again keeps its rows.

#include <gtest/gtest.h>

#include <typeinfo>

#include "lists/ListFixture.h"
#include "lists/SavedArticleDataSource.h"
#include "lists/WovenArticleDataSource.h"
#include "lists/WovenArticleStreamingDataSource.h"
#include "lists/WovenMultiSectionDataSource.h"
#include "platform/Log.h"

namespace velmo::testing {
namespace {

using Refresh = ListTest;

// The second import moves topstories to pk 150; the source finds it again by its key, shows its
// new children and sends exactly one update.
TEST_F(Refresh, KeyedListIsFoundAgainByItsKeyAndShowsItsNewChildren) {
    UpdateCounter updates(notifications());
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"C", "B", "A"}));

    importAndAnnounce(secondContent());

    EXPECT_EQ(source->rootContentItem()->pk(), 150);
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"B2", "A2"}));
    EXPECT_EQ(updates.countFor(*source), 1);
}

TEST_F(Refresh, DatabaseRootIsFoundAgainAfterTheImport) {
    UpdateCounter updates(notifications());
    // Without arguments the source is rooted at the database root, whose only child here is
    // Topics.
    auto source = DataSource::create<WovenArticleDataSource>();
    ASSERT_TRUE(source->rootContentItem());
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"Topics"}));

    auto second = secondContent();
    // Renaming the root in the new import shows that the source reads the root again rather than
    // keeping the old object.
    second[0].title = "Velmo 2";
    importAndAnnounce(second);

    EXPECT_EQ(source->rootContentItem()->title(), "Velmo 2");
    EXPECT_EQ(updates.countFor(*source), 1);
}

TEST_F(Refresh, UnkeyedNestedRootWarnsOnceAndIsLeftAloneByTheImport) {
    UpdateCounter updates(notifications());
    platform::LogCapture log;
    // Rooted at item 102, fetched by id: the constructor logs the warning block, and the import
    // leaves this source as it is.
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithId(102));

    const auto& warning = DataSource::rootWarningLines();
    // The warning is a fixed block of nine lines, the first a row of 53 asterisks, and it is
    // exactly what was logged.
    ASSERT_EQ(warning.size(), 9u);
    EXPECT_EQ(warning.front(), std::string(53, '*'));
    EXPECT_EQ(log.lines(), warning);
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"N1"}));

    importAndAnnounce(secondContent());

    // The rows stay as they were and no update is sent.
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"N1"}));
    EXPECT_EQ(updates.countFor(*source), 0);
    EXPECT_EQ(log.lines().size(), 9u) << "the warning is written once, at construction";
}

TEST_F(Refresh, KeyMissingFromTheNewDatabaseKeepsTheRootButRebuildsItsRows) {
    UpdateCounter updates(notifications());
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("politics"));
    auto second = secondContent();
    // After the rename, politics is missing from the new database.
    for (auto& row : second) {
        if (row.key == "politics")
            row.key = "elections";
    }
    importAndAnnounce(second);

    // The old root, pk 101, is kept, yet its rows are read again from the new database, giving P2,
    // and one update is sent.
    EXPECT_EQ(source->rootContentItem()->pk(), 101);
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"P2"}));
    EXPECT_EQ(updates.countFor(*source), 1);
}

TEST_F(Refresh, FilteredSourceRunsItsFilterAgainstTheNewDatabase) {
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    source->filterByTags({"topics", "articles"}, nullptr, std::string("id desc"));
    EXPECT_EQ(titlesOf(source->getAllContentItems()),
              (std::vector<std::string>{"F2", "F1", "N1", "P1", "B", "A"}));

    // The filter is kept with its tags and order and run again after the import against the new
    // rows.
    importAndAnnounce(secondContent());

    EXPECT_EQ(titlesOf(source->getAllContentItems()),
              (std::vector<std::string>{"N2", "P2", "B2", "A2"}));
    // The filter stays applied after the rebuild.
    EXPECT_TRUE(source->isFilterApplied());
}

TEST_F(Refresh, ClearedFilterGivesTheRootsChildrenAfterTheImport) {
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    source->filterByTags({"topics", "politics"}, nullptr, std::nullopt);
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"P1"}));
    source->clearFilter();
    // Clearing does not rebuild by itself.
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"P1"}));

    importAndAnnounce(secondContent());

    // The import rebuilds without the filter, giving topstories' new children.
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"B2", "A2"}));
}

TEST_F(Refresh, EmptyRowListCountsAsBuiltUntilItIsCleared) {
    // A list row with no children of its own, under parent 2.
    ContentRow empty;
    empty.id = 104;
    empty.parent = 2;
    empty.key = "empty";
    empty.component = "list";
    auto rows = firstContent();
    rows.push_back(empty);
    ASSERT_TRUE(importRows(rows));

    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("empty"));
    EXPECT_TRUE(source->getAllContentItems()->empty());
    // An empty list that has been built counts as having content items.
    EXPECT_TRUE(source->hasContentItems());

    // A story arrives behind the data source's back: the built (empty) list
    // is not queried again on the next reads.
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_items (id, parent_fk, title) values (1040, 104, 'Late')"));
    EXPECT_TRUE(source->getAllContentItems()->empty());
    // The section count follows the built list, not the table.
    EXPECT_EQ(source->dataCountForSection(0), 0);

    // Clearing makes the next read query the database, which now finds Late.
    source->clearAllContentItems();
    EXPECT_EQ(titlesOf(source->getAllContentItems()), (std::vector<std::string>{"Late"}));
}

TEST_F(Refresh, ReleasedDataSourceNoLongerObservesImports) {
    UpdateCounter updates(notifications());
    auto source = DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories"));
    // Releasing the last reference stops the source from observing; the import after it produces
    // no update at all.
    source.reset();
    importAndAnnounce(secondContent());
    EXPECT_EQ(updates.total(), 0);
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// A query of a screen's own (the page's items by tag) is made with the
// screen's data-source class, so its rules apply to the answer too.
TEST_F(Refresh, ASiblingIsOfTheSameClassOnItsOwnRoot) {
    // Six data-source classes; SavedArticleDataSource is made with no root item.
    std::vector<std::shared_ptr<DataSource>> sources = {
        DataSource::create<DataSource>(db(), itemWithKey("topstories")),
        DataSource::create<WovenArticleDataSource>(db(), itemWithKey("topstories")),
        DataSource::create<WovenArticleAndRaftAdDataSource>(db(), itemWithKey("topstories")),
        DataSource::create<WovenArticleStreamingDataSource>(db(), itemWithKey("topstories")),
        DataSource::create<WovenMultiSectionDataSource>(db(), itemWithKey("topstories")),
        DataSource::create<SavedArticleDataSource>(db(), nullptr),
    };
    for (const auto& source : sources) {
        // Each sibling is made on the same database with no root item.
        auto sibling = source->makeSibling(source->database(), nullptr);
        ASSERT_TRUE(sibling);
        const DataSource& made = *sibling;
        const DataSource& original = *source;
        // typeid on references compares the dynamic classes; the original's name is printed on
        // failure.
        EXPECT_EQ(typeid(made), typeid(original)) << typeid(original).name();
        // A sibling is a new object, not the original itself.
        EXPECT_NE(sibling.get(), source.get());
    }
}

}  // namespace
}  // namespace velmo::testing
