// The page's reads of content items through the bridge, answered from the
// story screen's data source and the saved items.

#include <gtest/gtest.h>

#include "Classes/Database/ArchivedContentItemManager.h"
#include "ViewerFixture.h"
#include "bridge/QXBManager.h"
#include "bridge/QXBOrigin.h"
#include "bridge/WebViewController.h"
#include "viewer/commands/MWCommandSet.h"

namespace velmo::testing {
namespace {

// Collects the "title" string of each element when the answer is an array; any other answer, such
// as a failure payload, gives an empty list, so the no-match cases compare against an empty
// vector.
std::vector<std::string> titlesOf(const Value& answer) {
    std::vector<std::string> titles;
    if (const Array* items = answer.array()) {
        for (const Value& item : *items)
            titles.push_back(item["title"].stringValue());
    }
    return titles;
}

using Titles = std::vector<std::string>;

// One digest is found in both the data source and the saved items, one only in the saved items,
// one in neither, and one is listed but not saved; each is answered differently.
TEST_F(ViewerTest, ItemByDigestAnswersTheListedStoryMarkedSavedOrTheSavedCopy) {
    // d2 is listed and saved; d9 is saved only (from an older database).
    ArchivedContentItemManager::instance()->addContentItem(item(1002));
    // Item 1004 gets the digest d9 before it is saved, so the saved copy is the only place that
    // digest can be found.
    auto older = item(1004);
    older->setDigest("d9");
    older->setTitle("Only saved");
    ArchivedContentItemManager::instance()->addContentItem(older);

    auto viewer = openStory("d1");
    // The requestId from the query comes back unchanged in the decoded answer, here "3".
    auto listed = decode(answer(*viewer, "zz://DataCommand.getItemByDigest?requestId=3&digest=d2"));
    EXPECT_FALSE(listed.failure);
    EXPECT_EQ(listed.requestId, "3");
    EXPECT_EQ(listed.payload["id"], Value(1002));
    EXPECT_EQ(listed.payload["title"], Value("Story 2"));
    EXPECT_EQ(listed.payload["saved_item"], Value(true));
    EXPECT_EQ(listed.payload["html_fragment"], Value("<p>Story 2</p>"));

    auto notSaved =
        decode(answer(*viewer, "zz://DataCommand.getItemByDigest?requestId=4&digest=d3"));
    EXPECT_EQ(notSaved.payload["saved_item"], Value(false));

    auto savedOnly =
        decode(answer(*viewer, "zz://DataCommand.getItemByDigest?requestId=5&digest=d9"));
    EXPECT_FALSE(savedOnly.failure);
    EXPECT_EQ(savedOnly.payload["title"], Value("Only saved"));
    // An answer built from the saved copy alone carries an id of -1, not the item's key of 1004.
    EXPECT_EQ(savedOnly.payload["id"], Value(-1));

    // Not encoded, as every failure: the whole answer as the page gets it.
    EXPECT_EQ(answer(*viewer, "zz://DataCommand.getItemByDigest?requestId=6&digest=nope"),
              "Api.clientErrorCallback( '6', '{\"message\":\"Couldn\\'t find content "
              "item\",\"code\":1}' );");
}

TEST_F(ViewerTest, SuccessAnswersAreSafeEncoded) {
    auto viewer = openStory("d1");
    std::string script = answer(*viewer, "zz://DataCommand.getItem?requestId=7&id=1001&verbose=NO");
    // The payload is percent-encoded JSON, so its opening {"id":1001, appears as
    // %7B%22id%22%3A1001%2C after the callback prefix.
    ASSERT_TRUE(script.starts_with("Api.clientCallback( '7', '%7B%22id%22%3A1001%2C")) << script;
    // Nothing but letters, digits, "-", "_", "~" and escapes inside the quotes.
    const std::string payload = script.substr(26, script.size() - 26 - 4);
    EXPECT_EQ(payload.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~%"),
              std::string::npos)
        << payload;
    // With verbose=NO, getItem leaves out subtitle and saved_item.
    auto terse = decode(script).payload;
    EXPECT_FALSE(terse.dictionary()->contains("subtitle") ||
                 terse.dictionary()->contains("saved_item"));
}

TEST_F(ViewerTest, ItemReadsByIdKeyAndRootWithChildrenWindows) {
    auto viewer = openStory("d1");
    auto feed = decode(answer(
        *viewer, "zz://DataCommand.getItemByAppUniqueName?requestId=1&key=world&limit=2&offset=1"));
    EXPECT_EQ(feed.payload["id"], Value(kFeedId));
    ASSERT_EQ(feed.payload["children"].size(), 2u);

    auto root = decode(answer(*viewer, "zz://DataCommand.getRootItem?requestId=2"));
    EXPECT_FALSE(root.failure);
    EXPECT_EQ(root.payload["children"].size(), 5u);  // the feed's stories: its root

    // An unknown id fails with code 1, the same code as an unknown digest in the saved-items
    // lookup.
    auto missing = decode(answer(*viewer, "zz://DataCommand.getItem?requestId=3&id=99999"));
    EXPECT_TRUE(missing.failure);
    EXPECT_EQ(missing.payload["code"], Value(1));
}

TEST_F(ViewerTest, ItemsByTagFiltersOnTheCleanedTagInTimeOrderUpToTheLimit) {
    auto viewer = openStory("d1");
    struct Case {
        std::string query;
        Titles titles;
    };
    // Each query is sent with its own arguments to the same screen, and each expected list is in
    // the order the answer gives.
    const Case cases[] = {
        // Newest first by default; "%" and "|" are dropped from the tag.
        {"tag=%25world%7C", {"Story 5", "Story 4", "Story 3", "Story 2", "Story 1"}},
        {"tag=world&limit=3", {"Story 5", "Story 4", "Story 3"}},
        {"tag=world&limit=2&offset=1", {"Story 4", "Story 3"}},
        {"tag=world&sort_field=title&sort_order=asc",
         {"Story 1", "Story 2", "Story 3", "Story 4", "Story 5"}},
        {"tag=world&sort_field=TIME&sort_order=Asc&limit=2", {"Story 1", "Story 2"}},
        {"tag=sports", {"Story 5"}},
        {"tag=nothing", {}},
        {"", {}},
    };
    // No case expects a failure: an unknown tag or no tag at all still answers an empty array
    // rather than an error.
    for (const auto& c : cases) {
        auto reply =
            decode(answer(*viewer, "zz://DataCommand.getItemsByTag?requestId=1&" + c.query));
        EXPECT_FALSE(reply.failure) << c.query;
        EXPECT_TRUE(reply.payload.isArray()) << c.query;
        EXPECT_EQ(titlesOf(reply.payload), c.titles) << c.query;
    }
}

TEST_F(ViewerTest, ItemsByTagKeepsHostileArgumentsOutOfTheSql) {
    auto viewer = openStory("d1");
    const Titles newestFirst{"Story 5", "Story 4", "Story 3", "Story 2", "Story 1"};
    // Sort arguments that are not a column and a direction fall back to
    // time and DESC, each on its own.
    const std::pair<std::string, Titles> cases[] = {
        {"sort_field=pub_date%3B%20DROP%20TABLE%20content_items%3B--", newestFirst},
        {"sort_field=title%20asc%2C%20(SELECT%201)", newestFirst},
        {"sort_field=title&sort_order=DESC%3B%20DELETE%20FROM%20content_items",
         {"Story 5", "Story 4", "Story 3", "Story 2", "Story 1"}},
        {"sort_field=nosuchcolumn&sort_order=asc",
         {"Story 1", "Story 2", "Story 3", "Story 4", "Story 5"}},
        {"sort_order=sideways", newestFirst},
    };
    for (const auto& [query, titles] : cases) {
        auto reply = decode(
            answer(*viewer, "zz://DataCommand.getItemsByTag?requestId=1&tag=world&" + query));
        EXPECT_EQ(titlesOf(reply.payload), titles) << query;
    }
    // A tag that tries to close the pattern or the statement matches nothing.
    for (const std::string tag : {"world%27%20OR%201%3D1%20--", "%25", "x%22)%20OR%20(1%3D1"}) {
        auto reply =
            decode(answer(*viewer, "zz://DataCommand.getItemsByTag?requestId=2&tag=" + tag));
        EXPECT_EQ(titlesOf(reply.payload), Titles{}) << tag;
    }
    // Everything is still there.
    auto rows = db()->executeQuery("select count(*) from content_items");
    ASSERT_TRUE(rows && rows->next());
    EXPECT_EQ(rows->longForColumn(0), 8);
}

TEST_F(ViewerTest, DataCommandsOutsideAStoryScreenFindNothing) {
    // A story page shown by some other web screen: no data source.
    auto viewer = openStory("d1");
    // The command set is registered for the plain controller too, so its DataCommand requests are
    // dispatched and answered rather than ignored.
    QXBManager::registerCommandSet(MWCommandSet());
    auto plain = std::make_shared<WebViewController>();
    // The plain screen's bridge origin is the same package directory the page is then loaded from.
    plain->setBridgeOrigin(QXBOrigin::packageFiles(VELMO_SOURCE_DIR "/resources/marrowcap"));
    push(plain);
    plain->loadURL("file://" VELMO_SOURCE_DIR "/resources/marrowcap/index.html");
    // The load is finished before any request, as on the story screen.
    finishLoad(*plain);
    // Without a data source, a digest lookup fails, while a tag lookup still succeeds with an
    // empty array.
    EXPECT_TRUE(
        decode(answer(*plain, "zz://DataCommand.getItemByDigest?requestId=1&digest=d1")).failure);
    EXPECT_EQ(
        decode(answer(*plain, "zz://DataCommand.getItemsByTag?requestId=2&tag=world")).payload,
        Value(Array{}));
}

}  // namespace
}  // namespace velmo::testing
