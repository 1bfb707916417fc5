// From the answer to the results: hits to items, duplicates, relevance,
// bodies, answers without results.

#include <gtest/gtest.h>

#include "Classes/Database/MediaCache.h"
#include "platform/Json.h"
#include "search/SearchFixture.h"
#include "services/QXSearchContentItem.h"

namespace velmo::testing {
namespace {

TEST_F(SearchTest, HitsAreListedByRelevanceTheFirstOfTwoDuplicatesKept) {
    // The fourth hit carries the first hit's source URL. The first of the two is kept even though
    // the copy's relevance (30) is highest. The rest are ordered by descending relevance: 12, 9,
    // 5.
    answer(200, searchAnswer({{1, "Five", 5},
                              {2, "Twelve", 12},
                              {3, "Nine", 9},
                              {4, "Later copy of five", 30, "http://news.test/1-story"}}));
    auto operation = searchAndWait("harbor");
    EXPECT_EQ(titles(*operation), (std::vector<std::string>{"Twelve", "Nine", "Five"}));
    EXPECT_FALSE(operation->noItemsReturned());
}

TEST_F(SearchTest, AHitBecomesAContentItemUnderTheSearchContainer) {
    Hit hit{1001, "Harbor bridge", 7};
    hit.overflowUrl = "http://news.test/1001.html";
    Dictionary object = hitObject(hit);
    // A null is skipped, an empty array is none.
    Dictionary data = *object["data"].dictionary();
    // The expected subtitle below shows that a null in data does not replace the subtitle the hit
    // otherwise yields.
    data.set("subtitle", Value(nullptr));
    object.set("data", Value(data));
    answer(200, json::write(Value(Dictionary{
                    {"hits", Value(Dictionary{{"hit", Value(Array{Value(object)})}})}})));

    auto items = searchAndWait("harbor")->contentItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const auto item = items->front();
    EXPECT_EQ(item->pk(), 1001);
    EXPECT_EQ(item->title(), "Harbor bridge");
    EXPECT_EQ(item->subtitle(), "Subtitle 1001");
    EXPECT_EQ(item->digest(), "digest-1001");
    EXPECT_EQ(item->displayOrder(), 7);
    EXPECT_EQ(item->parentId(), 100);
    EXPECT_EQ(item->pubDate(), 1800001001);
    EXPECT_EQ(item->componentName(), "article");
    EXPECT_EQ(item->iconUrl(), "http://news.test/1001-thumb.jpg");
    // Either an absent keyword list or an empty one passes.
    EXPECT_FALSE(item->keywords().has_value() && !item->keywords()->empty());
    EXPECT_EQ(item->overflowUrl(), "http://news.test/1001.html");
    ASSERT_TRUE(item->detail());
    EXPECT_EQ(item->detail()->sourceUrl(), "http://news.test/1001-story");
    EXPECT_EQ(item->detail()->htmlFragment(), "<p>hit body</p>");

    auto container = item->parent();
    ASSERT_TRUE(container);
    // Each result hangs under one container built for the search, with pk -1, titled after the
    // query and keyed "search".
    EXPECT_EQ(container->pk(), -1);
    EXPECT_EQ(container->title(), "Search: harbor");
    EXPECT_EQ(container->appUniqueKey(), "search");

    // Only the form made with true marks the item as a search item. With false, the key is left
    // out entirely.
    EXPECT_EQ(item->convertToDictionary(true)["search_item"], Value(true));
    EXPECT_FALSE(item->convertToDictionary(false).contains("search_item"));
}

TEST_F(SearchTest, BodiesComeFromTheLocalStoryElseFromTheMediaCache) {
    ContentRow local = storyRow(1001, 1, "Local", "|topics|world|");
    local.htmlFragment = "<p>the local body</p>";
    // Story 1001 exists locally and 2002 exists only in the media cache, keyed by its overflow
    // URL. 3003 is in neither, so it falls back to the hit's own html_fragment. The expected
    // bodies below trace that lookup order.
    ASSERT_TRUE(importRows({{.id = 1}, local}));
    MediaCache::instance()->setData("<p>the cached body</p>", "http://news.test/2002.html");

    Hit known{1001, "Known", 3};
    known.overflowUrl = "http://news.test/1001.html";
    Hit cached{2002, "Cached", 2};
    cached.overflowUrl = "http://news.test/2002.html";
    Hit neither{3003, "Neither", 1};
    neither.overflowUrl = "http://news.test/3003.html";
    answer(200, searchAnswer({known, cached, neither}));

    auto items = searchAndWait("harbor")->contentItems();
    ASSERT_TRUE(items);
    std::vector<std::string> bodies;
    for (const auto& item : *items)
        bodies.push_back(item->detail()->htmlFragment().value_or(""));
    EXPECT_EQ(bodies, (std::vector<std::string>{"<p>the local body</p>", "<p>the cached body</p>",
                                                "<p>hit body</p>"}));
}

TEST_F(SearchTest, AnswersWithoutHitsGiveNoResults) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool noItemsReturned;
    };
    // Only a 404 sets noItemsReturned. Server errors, non-JSON bodies, empty hit lists and
    // non-array hits all leave contentItems null with the flag false.
    const Case cases[] = {
        {"404", 404, "no results", true},
        {"a server error", 500, "{}", false},
        {"a body that is no JSON", 200, "<html>", false},
        {"no hits", 200, R"({"hits":{"found":0,"hit":[]}})", false},
        {"hits that are not an array", 200, R"({"hits":{"hit":{}}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.status, c.body);
        // Each case searches a different query, so a 200 answer cached by an earlier case cannot
        // answer a later one.
        auto operation = searchAndWait(std::string("query ") + c.what);
        EXPECT_FALSE(operation->contentItems());
        EXPECT_EQ(operation->noItemsReturned(), c.noItemsReturned);
    }
}

TEST_F(SearchTest, ACancelledSearchEndsWithoutResults) {
    answer(200, searchAnswer({{1, "Harbor"}}));
    // The server handler blocks until release(), so the search is still in flight when it is
    // cancelled.
    holdRequests();
    bool finished = false;
    auto operation = service()->search("harbor", [&](QXContentSearchOperation& op) {
        op.onFinished([&](const std::shared_ptr<platform::Operation>&) { finished = true; });
    });
    // Waiting until the request reaches the server makes the cancel hit a request already sent.
    ASSERT_TRUE(waitForRequests(1));
    operation->cancel();
    // Once released, the handler answers. The cancelled operation still finishes and fires its
    // callback, but it holds no items.
    release();
    EXPECT_TRUE(runUntil([&] { return finished; }, 60));
    EXPECT_FALSE(operation->contentItems());
}

}  // namespace
}  // namespace velmo::testing
