// The content streaming service of the sample backend, asked by the reader's
// own streaming operation: what it answers from the bundle's content, the
// newer items it makes up, and each of its failure switches.

#include <gtest/gtest.h>
#include <httplib.h>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "RunnerHarness.h"
#include "lists/WovenArticleDataSource.h"
#include "services/QXContentStreamingService.h"
#include "support/ContentDatabaseTest.h"

namespace velmo::testing {
namespace {

// The id of the content item that the tests use as the parent of the streamed stories.
constexpr std::int64_t kTopStories = 100;

class StreamingBackendTest : public ContentDatabaseTest {
  protected:
    // The bundle's database is imported first so that the parent and its children exist. The
    // streaming service is a shared instance, so each `SetUp` points it at this test's backend
    // under "/stream".
    void SetUp() override {
        ContentDatabaseTest::SetUp();
        ASSERT_TRUE(backend.running());
        auto bundle = QXDatabaseManager::initWithPath(std::string(VELMO_BUNDLE_DIR) + "/Velmo.db");
        ASSERT_TRUE(db()->importDataFromDatabase(*bundle));
        auto config = std::make_shared<Dictionary>();
        config->set("ServiceURL", Value(backend.url("/stream")));
        QXContentStreamingService::sharedInstance()->setConfig(config);
    }

    // Every switch call also sends `reset=1`, so each query starts from the backend's defaults;
    // for example "fresh=2" alone.
    void control(const std::string& query) {
        httplib::Client client("127.0.0.1", backend.port());
        auto answer = client.Post(("/_control/stream?reset=1&" + query).c_str());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200) << answer->body;
    }

    // This may return null for an unknown id; the failure test asserts on its seed for that
    // reason.
    std::shared_ptr<ContentItem> item(std::int64_t id) {
        return ContentItemDAO(db()).contentItemForId(Value(id));
    }

    // Runs one request for the parents and waits for its finish.
    std::shared_ptr<QXContentStreamingOperation> fetch(
        std::vector<QXContentStreamingParameter> parameters,
        std::optional<ContentItemList> seed = std::nullopt) {
        bool finished = false;
        // The callback runs on the operation before it starts: it seeds the items and sets the
        // finished flag, which `runUntil` polls with a limit of 120.
        auto operation = QXContentStreamingService::sharedInstance()->retrieveItemsWithParameters(
            std::move(parameters), [&](QXContentStreamingOperation& made) {
                if (seed)
                    made.setContentItems(*seed);
                made.onFinished(
                    [&](const std::shared_ptr<platform::Operation>&) { finished = true; });
            });
        EXPECT_TRUE(runUntil([&] { return finished; }, 120));
        return operation;
    }

    // An absent list gives an empty vector, so a comparison with an expected vector also covers
    // the no-items case.
    static std::vector<std::int64_t> ids(const std::optional<ContentItemList>& items) {
        std::vector<std::int64_t> out;
        for (const auto& each : items.value_or(ContentItemList{}))
            out.push_back(each->pk());
        return out;
    }

    // The backend starts with `--stream-interval 0`.
    SampleBackend backend{{"--stream-interval", "0"}};
};

TEST_F(StreamingBackendTest, OlderItemsAreTheParentsChildrenBelowTheBoundNewestFirst) {
    auto operation = fetch({{item(kTopStories), 0, 1100}});
    auto items = operation->contentItems();
    ASSERT_TRUE(items);
    ASSERT_FALSE(items->empty());
    // The start value of 1101 makes the first check accept any id up to 1100, the bound that was
    // sent. Each later id must then fall below the one before it.
    std::int64_t previous = 1101;
    for (const auto& each : *items) {
        EXPECT_LT(each->pk(), previous);
        EXPECT_EQ(each->parentId(), kTopStories);
        previous = each->pk();
    }
    // What came back is what the database already had: the same stories.
    auto first = (*items)[0];
    auto stored = item(first->pk());
    ASSERT_TRUE(stored);
    EXPECT_EQ(first->title(), stored->title());
    EXPECT_EQ(first->digest(), stored->digest());
    ASSERT_TRUE(first->detail());
    EXPECT_EQ(first->detail()->sourceUrl(), stored->detail()->sourceUrl());
}

TEST_F(StreamingBackendTest, PullToRefreshFindsNewerItemsAndTheListShowsThem) {
    auto list = DataSource::create<WovenArticleDataSource>(db(), item(kTopStories));
    const auto newestKnown = (*list->getAllContentItems())[0]->pk();

    // With the newest known id as the second value and 0 as the bound, the request asks for newer
    // items only. Before any switch is set there are none, so no list is returned.
    auto nothingNew = fetch({{item(kTopStories), static_cast<std::int32_t>(newestKnown), 0}});
    EXPECT_FALSE(nothingNew->contentItems());

    control("fresh=2");
    // Two parents with two fresh items each give four ids.
    auto operation = fetch({{item(kTopStories), static_cast<std::int32_t>(newestKnown), 0},
                            {item(110), static_cast<std::int32_t>(newestKnown), 0}});
    auto fresh = ids(operation->contentItems());
    ASSERT_EQ(fresh.size(), 4u);
    EXPECT_GT(fresh[0], fresh[1]);
    EXPECT_GT(fresh[1], newestKnown);

    // The cleared list reads its rows again, and the two fresh items now come before the newest
    // story it had before.
    list->clearAllContentItems();
    auto rows = list->getAllContentItems();
    EXPECT_EQ((*rows)[0]->pk(), fresh[0]);
    EXPECT_EQ((*rows)[1]->pk(), fresh[1]);
    EXPECT_EQ((*rows)[2]->pk(), newestKnown);
}

TEST_F(StreamingBackendTest, FailureSwitchesKeepTheSeedAndSetTheFlagAsSpecified) {
    struct Case {
        const char* name;
        std::string query;
        bool noItemsReturned;
    };
    // Only "not found" sets the no-items flag. In every case the seed stays the operation's only
    // item.
    const Case cases[] = {
        {"not found", "status=404", true},
        {"server error", "status=500", false},
        {"invalid JSON", "garbage=1", false},
        {"empty content_items", "empty=1", false},
        {"stall past the time-out", "stall=15", false},
    };
    auto seed = item(1135);
    ASSERT_TRUE(seed);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        control(each.query);
        auto operation = fetch({{item(kTopStories), 0, 1100}}, ContentItemList{seed});
        EXPECT_EQ(ids(operation->contentItems()), (std::vector<std::int64_t>{1135}));
        EXPECT_EQ(operation->noItemsReturned(), each.noItemsReturned);
    }
}

}  // namespace
}  // namespace velmo::testing
