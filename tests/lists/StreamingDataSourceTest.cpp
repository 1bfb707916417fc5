// A streaming list against a streaming server on 127.0.0.1 that answers the
// way the sample backend does (each parent's children in the asked id span,
// newest first, at most 30): what is asked, what the finished notifications
// carry, how results merge into the rows, and which answers are dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/ContentItemDAO.h"
#include "lists/WovenArticleStreamingDataSource.h"
#include "platform/Json.h"
#include "services/QXContentStreamingService.h"
#include "support/ContentDatabaseTest.h"
#include "support/LocalServer.h"

namespace velmo::testing {
namespace {

// Parent ids of the two feeds; the local server returns a story only when its parent matches the
// one asked for.
constexpr std::int64_t kTopStories = 100;
constexpr std::int64_t kPolitics = 200;

// Imported and served copies of the same id get the same source URL.
std::string sourceUrlOf(std::int64_t id) {
    return "http://127.0.0.1:8780/news/" + std::to_string(id) + "-story";
}

// One story the local server can return, together with the feed it belongs to.
struct RemoteItem {
    std::int64_t id;
    std::int64_t parent;
};

// Splits a comma-separated path segment into integers: "100,200" gives {100, 200} and "0" gives
// {0}. Looping while start is at most the size reads the piece after the last comma; an empty
// piece, as from a trailing comma, makes std::stoll throw.
std::vector<std::int64_t> numbersIn(const std::string& text) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        numbers.push_back(std::stoll(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return numbers;
}

// A missing list gives no ids, so a notification without items compares equal to an empty vector.
std::vector<std::int64_t> idsOf(const std::optional<ContentItemList>& items) {
    std::vector<std::int64_t> ids;
    for (const auto& item : items.value_or(ContentItemList{}))
        ids.push_back(item->pk());
    return ids;
}

// Dereferences rows, so it must hold a list.
std::vector<std::int64_t> idsOf(const DataSource::Rows& rows) {
    return idsOf(std::optional<ContentItemList>(*rows));
}

// Inclusive and newest first: descending(1005, 1001) is {1005, 1004, 1003, 1002, 1001}; it is
// empty when from is below to.
std::vector<std::int64_t> descending(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> ids;
    for (std::int64_t id = from; id >= to; --id)
        ids.push_back(id);
    return ids;
}

// Inclusive at both ends: indexRange(5, 34) holds 30 indexes.
std::set<std::size_t> indexRange(std::size_t first, std::size_t last) {
    std::set<std::size_t> indexes;
    for (std::size_t index = first; index <= last; ++index)
        indexes.insert(index);
    return indexes;
}

// Asks for the other list's feed only: its answers are not this list's.
class ForeignFeedSource : public WovenArticleStreamingDataSource {
  public:
    explicit ForeignFeedSource(Passkey key) : WovenArticleStreamingDataSource(key) {}
    // Set by the test after creation; this list only ever asks for this feed.
    std::shared_ptr<ContentItem> foreignFeed;

  protected:
    // Both bounds are 0, which means no upper limit and any id above 0, so the request path is
    // /stream/p/200/m/0/s/0.
    std::vector<QXContentStreamingParameter> pullToRefreshOperationParameters() override {
        return {QXContentStreamingParameter(foreignFeed, 0, 0)};
    }
};

// Each test gets a content database, a local server under /stream that records every request path,
// and a record of every finished notification posted by any list.
class StreamingDataSourceTest : public ContentDatabaseTest {
  protected:
    // One posted finished notification: its name, its sender and the decoded result.
    struct Finished {
        std::string name;
        const void* sender;
        WovenArticleStreamingDataSource::StreamingResult result;
    };

    void SetUp() override {
        ContentDatabaseTest::SetUp();
        // No ad configuration, so no list ads: the rows are the stories alone.
        server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
            // The three captures are comma lists for the parents, the upper ids and the since ids,
            // matched up by position.
            server.Get(R"(/stream/p/([-\d,]+)/m/([-\d,]+)/s/([-\d,]+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           answer(request, response);
                       });
        });
        // Only ServiceURL is set, which points the shared streaming service at the local server.
        auto config = std::make_shared<Dictionary>();
        config->set("ServiceURL", Value(server_->url("/stream")));
        QXContentStreamingService::sharedInstance()->setConfig(config);

        auto& center = notifications();
        for (const char* name :
             {kQXPullToRefreshFinishedNotification, kQXInfiniteScrollingFinishedNotification}) {
            // A nullptr sender observes the notifications of every list; the registrations kept in
            // observations_ end observation when they are cleared.
            observations_.emplace_back(
                center, center.addObserver(name, nullptr, [this](const platform::Notification& n) {
                    finished_.push_back(
                        {n.name, n.object, WovenArticleStreamingDataSource::resultOf(n)});
                }));
        }
    }

    void TearDown() override {
        // Clearing the registrations first keeps callbacks out of finished_ once teardown starts.
        observations_.clear();
        // The streaming operations end with the platform, before the server.
        ContentDatabaseTest::TearDown();
        server_.reset();
    }

    // The root, the two feeds, `count` stories of the top stories from 1001
    // on and one politics story (2001).
    void importFeed(int count) {
        std::vector<ContentRow> rows;
        rows.push_back({.id = 1, .title = "Root", .component = "list", .sortMethod = 1});
        rows.push_back({.id = kTopStories,
                        .parent = 1,
                        .title = "Top Stories",
                        .key = "topstories",
                        .component = "list",
                        .sortMethod = 0});
        rows.push_back({.id = kPolitics,
                        .parent = 1,
                        .title = "Politics",
                        .key = "politics",
                        .component = "list",
                        .sortMethod = 0});
        // Stories 1001 to 1000 + count all belong to top stories, and their pubDate rises with the
        // id.
        for (int i = 1; i <= count; ++i)
            rows.push_back(storyRow(1000 + i, kTopStories));
        rows.push_back(storyRow(2001, kPolitics));
        ASSERT_TRUE(importRows(rows));
    }

    // Carries the same fields and values the server sends for an id, so streamed and imported
    // copies of a story agree.
    static ContentRow storyRow(std::int64_t id, std::int64_t parent) {
        return {.id = id,
                .parent = parent,
                .title = "S" + std::to_string(id),
                .tags = "|topics|articles|",
                .digest = "digest-" + std::to_string(id),
                .component = "detail",
                .pubDate = 1700000000 + id,
                .excerpt = "About " + std::to_string(id),
                .sourceUrl = sourceUrlOf(id)};
    }

    void setRemote(std::vector<RemoteItem> items, int status = 200) {
        // Guarded by mutex_ because answer() reads these values from the server's handler.
        std::lock_guard lock(mutex_);
        remote_ = std::move(items);
        status_ = status;
    }

    std::vector<std::string> requestPaths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    std::shared_ptr<ContentItem> item(std::int64_t id) {
        return ContentItemDAO(db()).contentItemForId(Value(id));
    }

    // The template lets a test build a subclass, such as ForeignFeedSource, the same way as the
    // plain list.
    template <typename T = WovenArticleStreamingDataSource>
    std::shared_ptr<T> topStoriesList() {
        auto list = DataSource::create<T>(db(), item(kTopStories));
        list->setAdSectionKey("topstories");
        return list;
    }

    std::vector<Finished> finished_;

  private:
    // For each parent it returns the children with since < id <= upper (an upper of 0 means no
    // limit), newest first, at most 30. For /p/100/m/1005/s/0 against remote stories 990 to 1040
    // it returns 1005 down to 990, which is 16 stories. A status other than 200 is sent with no
    // body.
    void answer(const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        paths_.push_back(request.path);
        response.status = status_;
        if (status_ != 200)
            return;
        const auto parents = numbersIn(request.matches[1]);
        const auto maxIds = numbersIn(request.matches[2]);
        // at() throws if a since or upper list is shorter than the parent list.
        const auto sinceIds = numbersIn(request.matches[3]);
        Array items;
        for (std::size_t i = 0; i < parents.size(); ++i) {
            std::vector<std::int64_t> ids;
            for (const auto& each : remote_) {
                if (each.parent == parents[i] && each.id > sinceIds.at(i) &&
                    (maxIds.at(i) == 0 || each.id <= maxIds.at(i)))
                    ids.push_back(each.id);
            }
            // Sorting through reverse iterators gives descending ids.
            std::sort(ids.rbegin(), ids.rend());
            if (ids.size() > 30)
                ids.resize(30);
            for (auto id : ids) {
                items.emplace_back(Dictionary{
                    {"id", Value(id)},
                    {"parent_id", Value(parents[i])},
                    {"title", Value("S" + std::to_string(id))},
                    {"tags", Value("|topics|articles|")},
                    {"digest", Value("digest-" + std::to_string(id))},
                    {"pub_date", Value(1700000000 + id)},
                    {"excerpt", Value("About " + std::to_string(id))},
                    {"source_url", Value(sourceUrlOf(id))},
                });
            }
        }
        response.set_content(json::write(Value(Dictionary{{"content_items", Value(items)}})),
                             "application/json");
    }

    std::unique_ptr<LocalServer> server_;
    std::vector<platform::ObserverRegistration> observations_;
    std::mutex mutex_;
    std::vector<RemoteItem> remote_;
    int status_ = 200;
    std::vector<std::string> paths_;
};

// Ascending ids from from to to, inclusive, all under top stories.
std::vector<RemoteItem> topStories(std::int64_t from, std::int64_t to) {
    std::vector<RemoteItem> items;
    for (std::int64_t id = from; id <= to; ++id)
        items.push_back({id, kTopStories});
    return items;
}

TEST_F(StreamingDataSourceTest, PullToRefreshBringsNewerStoriesToTheTop) {
    importFeed(5);
    auto remote = topStories(1001, 1007);
    remote.push_back({2002, kPolitics});
    setRemote(remote);
    auto list = topStoriesList();
    // The five imported stories, newest first; reading them gives the pull a newest id to ask
    // above.
    ASSERT_EQ(idsOf(list->getAllContentItems()), descending(1005, 1001));

    // A nonzero id means a request started; a second pull made while one is pending returns 0.
    const std::int32_t requestId = list->fetchNewerContent();
    EXPECT_NE(requestId, 0);
    // One pull at a time.
    EXPECT_EQ(list->fetchNewerContent(), 0);
    runUntilIdle();

    // Only the list's own feed is asked for, with no upper bound and since the newest row, 1005,
    // so politics story 2002 stays out.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/stream/p/100/m/0/s/1005"}));
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].name, kQXPullToRefreshFinishedNotification);
    EXPECT_EQ(finished_[0].sender, static_cast<const DataSource*>(list.get()));
    EXPECT_EQ(finished_[0].result.requestId, requestId);
    // Only 1006 and 1007 are newer than 1005.
    EXPECT_TRUE(finished_[0].result.moreItems);
    EXPECT_EQ(idsOf(finished_[0].result.contentItems), descending(1007, 1006));
    EXPECT_FALSE(list->pullToRefreshOperation());

    // The two new stories take rows 0 and 1, above the old ones.
    EXPECT_EQ(list->mergePullToRefreshItems(*finished_[0].result.contentItems),
              (std::set<std::size_t>{0, 1}));
    EXPECT_EQ(idsOf(list->getAllContentItems()), descending(1007, 1001));

    // The next pull asks above the newest merged story; nothing newer: no
    // items in the notification.
    const std::int32_t second = list->fetchNewerContent();
    ASSERT_NE(second, 0);
    runUntilIdle();
    EXPECT_EQ(requestPaths().back(), "/stream/p/100/m/0/s/1007");
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(finished_[1].result.requestId, second);
    // An empty answer gives no item list at all, rather than an empty one.
    EXPECT_FALSE(finished_[1].result.contentItems);
}

TEST_F(StreamingDataSourceTest, InfiniteScrollingAnswersFromTheDatabaseFirst) {
    // Stories 1001 to 1040 are imported, but the list is cut to its five newest, 1040 to 1036,
    // before streaming starts.
    importFeed(40);
    setRemote(topStories(990, 1040));
    auto list = topStoriesList();
    // The list shows the five newest stories.
    ContentItemList newest(list->getAllContentItems()->begin(),
                           list->getAllContentItems()->begin() + 5);
    list->setAllContentItems(newest);
    list->initializeContentStreaming({item(kTopStories)});
    // sessionCount rises by one with each older fetch: 1, then 2, then 3.
    EXPECT_EQ(list->sessionCount(), 1);

    // 35 older stories are in the database: 30 of them answer at once.
    const std::int32_t local = list->fetchOlderContent();
    ASSERT_NE(local, 0);
    runUntilIdle();
    EXPECT_TRUE(requestPaths().empty());
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].name, kQXInfiniteScrollingFinishedNotification);
    EXPECT_EQ(finished_[0].result.requestId, local);
    EXPECT_TRUE(finished_[0].result.moreItems);
    // 35 older stories (1035 to 1001) are stored; the local answer takes the newest 30, 1035 to
    // 1006, with no server request.
    EXPECT_EQ(idsOf(finished_[0].result.contentItems), descending(1035, 1006));
    EXPECT_EQ(list->sessionCount(), 2);
    // The 30 stories follow the five rows already shown, at indexes 5 to 34.
    EXPECT_EQ(list->mergeInfiniteScrollingItems(*finished_[0].result.contentItems),
              indexRange(5, 34));

    // Five left locally: they seed a request below them.
    const std::int32_t remote = list->fetchOlderContent();
    ASSERT_NE(remote, 0);
    runUntilIdle();
    // The remaining five, 1005 to 1001, go into the result first; the request asks below 1005 and
    // gets back 1005 to 990.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/stream/p/100/m/1005/s/0"}));
    ASSERT_EQ(finished_.size(), 2u);
    EXPECT_EQ(finished_[1].result.requestId, remote);
    EXPECT_TRUE(finished_[1].result.moreItems);
    std::vector<std::int64_t> expected = descending(1005, 1001);  // the seed
    for (auto id : descending(1005, 990))                         // the answer
        expected.push_back(id);
    EXPECT_EQ(idsOf(finished_[1].result.contentItems), expected);
    EXPECT_EQ(list->sessionCount(), 3);

    // The stories the answer repeats are merged once.
    EXPECT_EQ(list->mergeInfiniteScrollingItems(*finished_[1].result.contentItems),
              indexRange(35, 50));
    EXPECT_EQ(idsOf(list->getAllContentItems()), descending(1040, 990));
}

// With 404 for every request, neither notification carries items; the pull still reports more
// items while infinite scrolling reports none, and both operations end.
TEST_F(StreamingDataSourceTest, NotFoundMeansNoMoreOlderItemsButAPullGoesOn) {
    importFeed(5);
    setRemote({}, 404);
    auto list = topStoriesList();
    list->getAllContentItems();
    const std::int32_t pull = list->fetchNewerContent();
    const std::int32_t older = list->fetchOlderContent();
    ASSERT_NE(pull, 0);
    ASSERT_NE(older, 0);
    runUntilIdle();

    ASSERT_EQ(finished_.size(), 2u);
    for (const auto& each : finished_) {
        SCOPED_TRACE(each.name);
        EXPECT_FALSE(each.result.contentItems);
        if (each.name == kQXPullToRefreshFinishedNotification) {
            EXPECT_EQ(each.result.requestId, pull);
            EXPECT_TRUE(each.result.moreItems);
        } else {
            EXPECT_EQ(each.result.requestId, older);
            EXPECT_FALSE(each.result.moreItems);
        }
    }
    EXPECT_FALSE(list->pullToRefreshOperation());
    EXPECT_FALSE(list->infiniteScrollingOperation());
}

// A pending request that is reset, restarted or outlived by its list posts no notification.
TEST_F(StreamingDataSourceTest, SupersededRequestsPostNothing) {
    importFeed(5);
    setRemote(topStories(990, 1007));
    auto list = topStoriesList();
    list->getAllContentItems();

    ASSERT_NE(list->fetchNewerContent(), 0);
    ASSERT_NE(list->fetchOlderContent(), 0);
    EXPECT_EQ(list->sessionCount(), 2);
    // The reset drops both pending operations and sets sessionCount back to 1.
    list->resetContentStreaming();
    EXPECT_EQ(list->sessionCount(), 1);
    EXPECT_FALSE(list->pullToRefreshOperation());
    EXPECT_FALSE(list->infiniteScrollingOperation());
    runUntilIdle();
    EXPECT_TRUE(finished_.empty());

    // A restart for the feeds supersedes a pending pull too.
    ASSERT_NE(list->fetchNewerContent(), 0);
    list->initializeContentStreaming(list->parents());
    runUntilIdle();
    EXPECT_TRUE(finished_.empty());

    // So does the end of the list.
    auto gone = topStoriesList();
    gone->getAllContentItems();
    ASSERT_NE(gone->fetchNewerContent(), 0);
    gone.reset();
    runUntilIdle();
    EXPECT_TRUE(finished_.empty());

    // Afterwards requests go on as usual.
    const std::int32_t fresh = list->fetchNewerContent();
    ASSERT_NE(fresh, 0);
    runUntilIdle();
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].result.requestId, fresh);
    // The rows are still 1005 to 1001, so the fresh pull returns 1007 and 1006.
    EXPECT_EQ(idsOf(finished_[0].result.contentItems), descending(1007, 1006));
}

// The request goes out for politics and the server answers with 2003 and 2002, yet the
// notification carries no items and the rows stay as imported.
TEST_F(StreamingDataSourceTest, AnswersForAnotherListsFeedsAreDropped) {
    importFeed(5);
    setRemote({{2002, kPolitics}, {2003, kPolitics}});
    auto list = topStoriesList<ForeignFeedSource>();
    list->foreignFeed = item(kPolitics);
    list->getAllContentItems();

    const std::int32_t requestId = list->fetchNewerContent();
    ASSERT_NE(requestId, 0);
    runUntilIdle();
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/stream/p/200/m/0/s/0"}));
    ASSERT_EQ(finished_.size(), 1u);
    EXPECT_EQ(finished_[0].result.requestId, requestId);
    EXPECT_FALSE(finished_[0].result.contentItems);
    EXPECT_EQ(idsOf(list->getAllContentItems()), descending(1005, 1001));
}

}  // namespace
}  // namespace velmo::testing
