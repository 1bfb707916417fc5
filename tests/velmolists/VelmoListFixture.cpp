/*
 * Builds the story database that the list tests share, plus helpers that read a list's rows back
 * for comparison. velmoContent returns a root row, five feeds and their stories.
 * VelmoListTest::SetUp imports these after the base database setup. makeDataSource then gives each
 * test a VelmoDataSource on that database, tied to a preferences key or to none. idsOf and shapeOf
 * turn a list's rows into plain vectors that EXPECT_EQ can compare.
 */
#include "velmolists/VelmoListFixture.h"

#include "Classes/Database/ContentItem.h"
#include "support/ListAds.h"

namespace velmo::testing {

namespace {

// Every feed hangs under the root row 1, and its key also serves as its title, so a header that
// names a feed shows the key.
ContentRow feedRow(std::int64_t id, const std::string& key) {
    ContentRow row;
    row.id = id;
    row.parent = 1;
    row.key = key;
    row.title = key;
    row.component = "list";
    row.sortMethod = 0;
    return row;
}

}  // namespace

std::vector<ContentRow> velmoContent() {
    const std::string top = "|topics|topstories|articles|";
    // The root carries only an id and the "list" component. Feeds point at it through parent = 1.
    ContentRow root;
    root.id = 1;
    root.component = "list";
    return {
        root,
        feedRow(100, "feedA"),
        feedRow(101, "feedB"),
        feedRow(102, "feedC"),
        feedRow(200, "bar"),
        feedRow(300, "searchfeed"),
        storyRow(1001, 100, "A1", top),
        storyRow(1002, 100, "A2", top),
        storyRow(1003, 100, "A3", top),
        storyRow(1004, 101, "B1", top),
        storyRow(1005, 102, "C1", top),
        storyRow(1006, 102, "C2", top),
        storyRow(2001, 200, "Bar1", "|bar|articles|"),
        storyRow(2002, 200, "Bar2", "|bar|articles|"),
        storyRow(3001, 300, "S1", "|search|one|two|three|"),
        storyRow(3002, 300, "S2", "|search|two|three|"),
        storyRow(3003, 300, "S3", "|search|three|"),
    };
}

std::vector<std::int64_t> idsOf(const DataSource::Rows& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& row : *rows)
        ids.push_back(row ? row->pk() : -2);
    return ids;
}

std::vector<std::string> shapeOf(const DataSource::Rows& rows) {
    std::vector<std::string> shape;
    for (const auto& row : *rows) {
        if (row->isAd())
            shape.emplace_back("ad");
        else if (row->title() == VelmoDataSource::kWeatherRowTitle)
            shape.emplace_back("weather");
        else
            shape.push_back(std::to_string(row->pk()));
    }
    return shape;
}

void VelmoListTest::SetUp() {
    ContentDatabaseTest::SetUp();
    // Runs after the base setup so the database exists before the rows go in. Each test starts
    // with the same stories.
    ASSERT_TRUE(importRows(velmoContent()));
}

void VelmoListTest::enableListAds(const Dictionary& placement) {
    // The qualified name reaches the free function from support/ListAds rather than this member,
    // so the call does not recurse.
    testing::enableListAds(placement);
}

std::shared_ptr<VelmoDataSource> VelmoListTest::makeDataSource(
    std::optional<std::string> savedFilterKey) {
    // The data source gets the test database and a null second argument.
    auto dataSource = DataSource::create<VelmoDataSource>(db(), nullptr);
    // With std::nullopt the filter's tags are not written to the preferences, and the top stories
    // get no weather row.
    dataSource->setSavedFilterKey(std::move(savedFilterKey));
    return dataSource;
}

}  // namespace velmo::testing
