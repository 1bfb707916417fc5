// A streaming request against a server of the test's own: what is kept and
// saved for each kind of answer, seeding, cancellation and the database the
// operation writes to.

#include <gtest/gtest.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "streaming/StreamingFixture.h"

namespace velmo::testing {
namespace {

// Empty for both nullopt and an empty list, so cases need not tell the two apart.
std::vector<std::int64_t> idsOf(const std::optional<ContentItemList>& items) {
    std::vector<std::int64_t> ids;
    if (items) {
        for (const auto& item : *items)
            ids.push_back(item->pk());
    }
    return ids;
}

struct AnswerCase {
    const char* name;
    int status;
    std::string body;
    std::vector<std::int64_t> items;  // ids handed back, in order
    bool noItemsReturned;
    std::string logged;  // a fragment of the log, "" for no line
};

// Only a 404 sets noItemsReturned, and it hands back nothing. A 500 hands back nothing even with a
// valid body. Unreadable or misshapen bodies neither log nor set the flag. Non-object elements are
// skipped while the object 5003 is kept.
TEST_F(StreamingTest, EachKindOfAnswerGivesItsItemsAndFlag) {
    const std::string twoItems = answerWith({{5002, "Newest"}, {5001, "Newer"}});
    const AnswerCase cases[] = {
        {"items", 200, twoItems, {5002, 5001}, false, ""},
        {"not found", 404, "nothing", {}, true, "404: not found"},
        {"server error", 500, twoItems, {}, false, "500: internal server error"},
        {"not JSON", 200, "{\"content_items\": [", {}, false, ""},
        {"not an object", 200, "[{\"id\": 5001}]", {}, false, ""},
        {"no content_items", 200, "{\"items\": []}", {}, false, ""},
        {"empty content_items", 200, "{\"content_items\": []}", {}, false, ""},
        {"elements of the wrong type",
         200,
         "{\"content_items\": [1, \"x\", {\"id\": 5003, \"parent_id\": 100, \"title\": \"T\"}]}",
         {5003},
         false,
         ""},
        {"empty body", 200, "", {}, false, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        answer(each.status, each.body);
        // A new capture for each case keeps earlier lines out of the check.
        platform::LogCapture log;
        auto operation = start(1001, 0);
        ASSERT_TRUE(waitForFinish());

        EXPECT_EQ(idsOf(operation->contentItems()), each.items);
        EXPECT_EQ(operation->noItemsReturned(), each.noItemsReturned);
        EXPECT_EQ(operation->requestId(), 42);
        EXPECT_FALSE(operation->isCancelled());
        if (each.logged.empty()) {
            EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
        } else {
            // The logged line is "Response for url = " and the URL, then a newline and the status
            // with its reason.
            EXPECT_TRUE(log.contains("Response for url = " + operation->url() + "\n" + each.logged))
                << ::testing::PrintToString(log.lines());
        }
        // Rows saved match the items handed back. The delete that follows lets the next case start
        // from zero.
        EXPECT_EQ(count("select count(*) from content_items where id >= 5000"),
                  static_cast<std::int64_t>(each.items.size()));
        ASSERT_TRUE(db()->executeUpdate("delete from content_items where id >= 5000"));
    }
}

// Streamed rows list ahead of the known story 1001 under parent 100. The detail row keeps the
// excerpt built by answerWith().
TEST_F(StreamingTest, SavedItemsAreRowsUnderTheirParentWithTheirDetail) {
    answer(200, answerWith({{5002, "Newest"}, {5001, "Newer"}}));
    start(1001, 0);
    ASSERT_TRUE(waitForFinish());
    EXPECT_TRUE(finishedOnMainThread());

    auto children = ContentItemDAO(db()).childrenOfContentItem(feed(), -1, -1);
    ASSERT_TRUE(children);
    std::vector<std::string> titles;
    for (const auto& child : *children)
        titles.push_back(child->title().value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"Newest", "Newer", "Known"}));
    auto detail = (*children)[0]->detail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->excerpt(), "About Newest");
}

TEST_F(StreamingTest, RequestIsAFreshGetWithATenSecondTimeOut) {
    std::vector<platform::HttpRequest> seen;
    std::mutex seenMutex;
    // The observer may run off the main thread, hence seenMutex.
    platform().http().setRequestObserver([&](const platform::HttpRequest& request) {
        std::lock_guard lock(seenMutex);
        seen.push_back(request);
    });
    answer(200, answerWith({{5001, "Newer"}}));
    auto operation = start(1001, 0);
    ASSERT_TRUE(waitForFinish());
    // Cleared before the test returns, since the observer holds references to locals.
    platform().http().setRequestObserver({});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // Since 1001 and max 0 for feed 100 under the "/stream" base.
    EXPECT_EQ(seen[0].url, server_->url("/stream/p/100/m/0/s/1001"));
    EXPECT_EQ(operation->url(), seen[0].url);
    EXPECT_DOUBLE_EQ(seen[0].timeoutSeconds, 10);
    EXPECT_TRUE(seen[0].ignoreCache);
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/stream/p/100/m/0/s/1001"}));
}

// Offline, the flag is set and the log shows code -1009. With a refused connection neither the
// flag nor any items are set.
TEST_F(StreamingTest, TransportFailuresSetTheFlagOnlyWhenNotConnected) {
    {
        SCOPED_TRACE("offline");
        platform().http().setOffline(true);
        platform::LogCapture log;
        auto operation = start(0, 1000);
        ASSERT_TRUE(waitForFinish());
        EXPECT_TRUE(operation->noItemsReturned());
        EXPECT_FALSE(operation->contentItems());
        EXPECT_TRUE(log.contains("Error retrieving data for url = " + operation->url() + "\n"));
        EXPECT_TRUE(log.contains("Code=-1009"));
        // Restored so the next block reaches the network.
        platform().http().setOffline(false);
    }
    {
        SCOPED_TRACE("connection refused");
        // Nothing listens on this port. The service stays pointed here for the rest of this test.
        RefusingPort refusing;
        auto config = std::make_shared<Dictionary>();
        config->set("ServiceURL", Value(refusing.url("/stream")));
        service()->setConfig(config);
        auto operation = start(0, 1000);
        ASSERT_TRUE(waitForFinish());
        EXPECT_FALSE(operation->noItemsReturned());
        EXPECT_FALSE(operation->contentItems());
    }
}

// For both 500 and 404 the result is the seed itself, the same shared object, with nothing added
// or cleared.
TEST_F(StreamingTest, SeededOperationWhoseRequestFailsKeepsExactlyTheSeed) {
    auto known = ContentItemDAO(db()).contentItemForId(Value(1001));
    ASSERT_TRUE(known);
    for (int status : {500, 404}) {
        SCOPED_TRACE(status);
        answer(status, "");
        auto operation = start(0, 1000, ContentItemList{known});
        ASSERT_TRUE(waitForFinish());
        auto result = operation->contentItems();
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), 1u);
        EXPECT_EQ((*result)[0], known);
    }
}

// Returned items list the seed 1001 before the streamed 900, and row 900 is saved.
TEST_F(StreamingTest, SeedComesFirstButOnlyTheAnswerIsSaved) {
    auto known = ContentItemDAO(db()).contentItemForId(Value(1001));
    ASSERT_TRUE(known);
    answer(200, answerWith({{900, "Older"}}));
    auto operation = start(0, 1000, ContentItemList{known});
    ASSERT_TRUE(waitForFinish());

    EXPECT_EQ(idsOf(operation->contentItems()), (std::vector<std::int64_t>{1001, 900}));
    EXPECT_EQ(count("select count(*) from content_items where id = 900"), 1);
    // The seed's row keeps the columns its dictionary form would not carry.
    EXPECT_EQ(count("select count(*) from content_items where id = 1001 and keywords = "
                    "'|bridge|harbor|' and sort_method = 2"),
              1);
}

// holdRequests() keeps the handler waiting. waitForRequests(1) makes sure the request reached the
// server before cancel(), so the finish must come while the server still holds the answer.
// release() afterwards lets the handler return.
TEST_F(StreamingTest, CancelledWhileWaitingForTheAnswerStoresNothing) {
    answer(200, answerWith({{5001, "Newer"}}));
    holdRequests();
    auto operation = start(1001, 0);
    ASSERT_TRUE(waitForRequests(1));
    operation->cancel();
    ASSERT_TRUE(waitForFinish()) << "the cancelled transfer ends without the server's answer";
    release();

    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(operation->contentItems());
    EXPECT_EQ(count("select count(*) from content_items where id = 5001"), 0);
}

// Built with operationWithParameters and started only later, so the delegate's database is dropped
// in between.
TEST_F(StreamingTest, OperationWritesToTheDatabaseItWasCreatedWith) {
    answer(200, answerWith({{5001, "Newer"}}));
    auto operation = service()->operationWithParameters({{feed(), 1001, 0}});
    bool finished = false;
    operation->onFinished([&](const std::shared_ptr<platform::Operation>&) { finished = true; });
    // The delegate lets go of its database before the operation runs.
    delegate()->useDatabase(nullptr);
    service()->start(operation);
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(idsOf(operation->contentItems()), (std::vector<std::int64_t>{5001}));
    EXPECT_EQ(count("select count(*) from content_items where id = 5001"), 1);
}

// The answer is valid, yet nothing is returned or saved when the service has no database.
TEST_F(StreamingTest, WithoutAContentDatabaseNothingIsBuiltOrStored) {
    answer(200, answerWith({{5001, "Newer"}}));
    delegate()->useDatabase(nullptr);
    EXPECT_FALSE(service()->database());
    auto operation = start(1001, 0);
    ASSERT_TRUE(waitForFinish());
    EXPECT_FALSE(operation->contentItems());
    EXPECT_EQ(count("select count(*) from content_items where id = 5001"), 0);
}

// A new instance, not the shared one. Absent keys give "" and false, and setting only
// PullToRefreshEnabled leaves infinite scrolling off.
TEST_F(StreamingTest, ServiceReadsItsSectionOnceAndAnswersFalseWhenKeysAreAbsent) {
    // A service that has not been configured by the fixture.
    auto fresh = std::make_shared<QXContentStreamingService>();
    EXPECT_EQ(fresh->serviceUrl(), "");
    EXPECT_FALSE(fresh->isPullToRefreshEnabled());
    EXPECT_FALSE(fresh->isInfiniteScrollingEnabled());

    auto section = std::make_shared<Dictionary>();
    section->set("ServiceURL", Value("http://127.0.0.1:8780/stream"));
    section->set("PullToRefreshEnabled", Value(true));
    fresh->setConfig(section);
    EXPECT_EQ(fresh->serviceUrl(), "http://127.0.0.1:8780/stream");
    EXPECT_TRUE(fresh->isPullToRefreshEnabled());
    EXPECT_FALSE(fresh->isInfiniteScrollingEnabled());
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// Every row of both content tables but those of the ids, as text.
std::string rowsExcept(QXDatabaseManager& db, const std::vector<std::int64_t>& ids) {
    // A snapshot of both tables as one JSON line per row, ordered by id. It skips the given ids so
    // that rows the operation may write are left out of the comparison.
    std::string text;
    for (const char* table : {"content_items", "content_item_details"}) {
        auto rows = db.executeQuery(std::string("select * from ") + table + " order by id");
        while (rows && rows->next()) {
            // Both tables are filtered by their "id" column, so detail rows with those ids are
            // skipped too.
            if (std::find(ids.begin(), ids.end(), rows->longForColumn("id")) != ids.end())
                continue;
            text += json::write(Value(rows->rowDictionary())) + "\n";
        }
    }
    return text;
}

// Every streamed item carries the same excerpt, so a detail written for any dropped item shows up
// in the check on content_item_details.
std::string streamedItem(std::int64_t id, std::int64_t parent, const std::string& title) {
    return json::write(Value(Dictionary{{"id", Value(id)},
                                        {"parent_id", Value(parent)},
                                        {"title", Value(title)},
                                        {"excerpt", Value("hijacked")}}));
}

TEST_F(StreamingTest, AnItemMayOnlyAddOrReplaceAStoryOfTheListItWasAskedFor) {
    // Another list with a story, and a story of ours whose detail has another id.
    ASSERT_TRUE(db()->executeUpdate(
        "insert into content_items (id, parent_fk, component_name, title, detail_fk) values "
        "(200, 1, 'list', 'Other feed', null), (2001, 200, 'article', 'Other story', null), "
        "(1002, 100, 'article', 'Shares a detail', 3002)"));
    const std::string before = rowsExcept(*db(), {1001, 5001});

    // One byte over kMaxFieldBytes. The expected log reports it as 1048577 bytes.
    const std::string huge(QXContentStreamingOperation::kMaxFieldBytes + 1, 'x');
    std::string body =
        "{\"content_items\": [" + streamedItem(1, 100, "hijacked root") + "," +
        streamedItem(100, 100, "hijacked feed") + "," +
        streamedItem(200, 100, "hijacked other feed") + "," +
        streamedItem(2001, 100, "hijacked other story") + "," +
        streamedItem(2002, 200, "not asked for") + "," +
        streamedItem(3002, 100, "hijacked detail") + "," + streamedItem(0, 100, "zero") + "," +
        streamedItem(-5, 100, "negative") + "," + streamedItem(5002, 100, huge) + "," +
        streamedItem(1001, 100, "Replaced") + "," + streamedItem(5001, 100, "New") + "]}";
    answer(200, body);
    platform::LogCapture log;
    auto operation = start(1001, 0);
    ASSERT_TRUE(waitForFinish());

    // Only the new story and the replaced story of this list are handed back and saved.
    EXPECT_EQ(idsOf(operation->contentItems()), (std::vector<std::int64_t>{1001, 5001}));
    // No row other than 1001 and 5001 changed in either table.
    EXPECT_EQ(rowsExcept(*db(), {1001, 5001}), before);
    EXPECT_EQ(count("select count(*) from content_items where title = 'Replaced' and id = 1001"),
              1);
    EXPECT_EQ(count("select count(*) from content_items where id = 5001 and parent_fk = 100"), 1);
    EXPECT_EQ(count("select count(*) from content_item_details where excerpt = 'hijacked' and id "
                    "not in (1001, 5001)"),
              0);
    // Each dropped item logs its own reason: the root, a section, a row of another parent, a
    // parent not asked for, another item's detail, an id that is not positive, or an oversized
    // text.
    for (const char* reason :
         {"Streamed item 1 of parent 100 dropped: it is the root item",
          "Streamed item 100 of parent 100 dropped: it is a section",
          "Streamed item 200 of parent 100 dropped: it is a section",
          "Streamed item 2001 of parent 100 dropped: it is a row of parent 200",
          "Streamed item 2002 of parent 200 dropped: its parent was not asked for",
          "Streamed item 3002 of parent 100 dropped: it is the detail of item 1002",
          "Streamed item 0 of parent 100 dropped: its id is not positive",
          "Streamed item -5 of parent 100 dropped: its id is not positive",
          "Streamed item 5002 dropped: it holds a text of 1048577 bytes"}) {
        EXPECT_TRUE(log.contains(reason)) << reason << "\n"
                                          << ::testing::PrintToString(log.lines());
    }
}

}  // namespace
}  // namespace velmo::testing
