/*
 * Supplies the content rows that ListTest imports before each test: a first tree and a second one
 * that reuses its keys under partly new ids. It also turns a data source's rows into titles or
 * ids, and UpdateCounter records the sender of every data-source-updated notification so tests can
 * count the ones a given data source posts.
 */
#include "lists/ListFixture.h"

namespace velmo::testing {

namespace {

// The key is optional so that the keyless list 102 can be built. Sections get sortMethod 0 and the
// component "list" unless they are groups.
ContentRow section(std::int64_t id, std::int64_t parent, std::optional<std::string> key,
                   const std::string& title, const std::string& component = "list") {
    ContentRow row;
    row.id = id;
    row.parent = parent;
    row.key = std::move(key);
    row.title = title;
    row.component = component;
    row.sortMethod = 0;
    return row;
}

// The top list both content sets hang under.
ContentRow rootRow() {
    // The root has no parent set, and its sortMethod of 1 differs from the sections' 0.
    ContentRow root;
    root.id = 1;
    root.title = "Velmo";
    root.component = "list";
    root.sortMethod = 1;
    return root;
}

}  // namespace

// The ids and parents here must match the tree described in ListFixture.h, since the tests look up
// rows by these ids and keys.
std::vector<ContentRow> firstContent() {
    return {
        rootRow(),
        section(2, 1, "topics", "Topics", "generic_group"),
        section(100, 2, "topstories", "Top Stories"),
        section(101, 2, "politics", "Politics"),
        section(102, 2, std::nullopt, "Unkeyed"),
        section(103, 2, "features", "Features", "generic_group"),
        storyRow(1001, 100, "A", "|topics|topstories|articles|"),
        storyRow(1002, 100, "B", "|topics|topstories|articles|"),
        storyRow(1003, 100, "C", "|topics|topstories|videos|"),
        storyRow(1010, 101, "P1", "|topics|politics|articles|"),
        storyRow(1020, 102, "N1", "|topics|unkeyed|articles|"),
        storyRow(1030, 103, "F1", "|topics|features|articles|"),
        storyRow(1031, 103, "F2", "|topics|features|articles|"),
    };
}

// Ids 101 and 102 stay the same, topstories moves from 100 to 150, and features 103 is dropped
// together with its stories. This lets an import show which rows a list keeps by key and which by
// id.
std::vector<ContentRow> secondContent() {
    return {
        rootRow(),
        section(2, 1, "topics", "Topics", "generic_group"),
        section(150, 2, "topstories", "Top Stories"),
        section(101, 2, "politics", "Politics"),
        section(102, 2, std::nullopt, "Unkeyed"),
        storyRow(2001, 150, "A2", "|topics|topstories|articles|"),
        storyRow(2002, 150, "B2", "|topics|topstories|articles|"),
        storyRow(2010, 101, "P2", "|topics|politics|articles|"),
        storyRow(2020, 102, "N2", "|topics|unkeyed|articles|"),
    };
}

// Ads show as "ad" and untitled items as "?", so a single vector comparison can check a list's
// order.
std::vector<std::string> titlesOf(const DataSource::Rows& rows) {
    std::vector<std::string> titles;
    for (const auto& item : *rows)
        titles.push_back(item->isAd() ? "ad" : item->title().value_or("?"));
    return titles;
}

// Collects each item's pk() in row order, for checks by id rather than by title.
std::vector<std::int64_t> idsOf(const DataSource::Rows& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& item : *rows)
        ids.push_back(item->pk());
    return ids;
}

// The observer is added with nullptr as the object and keeps every sender's pointer; countFor
// filters them afterwards. registration_ is declared after senders_, so it is built once the
// vector exists and destroyed before it, while the lambda holds this.
UpdateCounter::UpdateCounter(platform::NotificationCenter& center)
    : registration_(center, center.addObserver(kDataSourceUpdatedNotif, nullptr,
                                               [this](const platform::Notification& note) {
                                                   senders_.push_back(note.object);
                                               })) {}

// Counting compares addresses only. A post is counted for a data source only when the
// notification's object is that DataSource's own address, as in the posts that cast to const
// DataSource*.
int UpdateCounter::countFor(const DataSource& dataSource) const {
    const void* sender = &dataSource;
    int count = 0;
    for (const void* each : senders_)
        count += each == sender ? 1 : 0;
    return count;
}

}  // namespace velmo::testing
