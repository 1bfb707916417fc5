// Pull to refresh on the top stories also asks for the article bar's feeds;
// the answer's bar stories go to the bar's data source (which announces its
// change), the rest to the main list, collated, below the weather row.
// Streamed from a server on 127.0.0.1.

#include <gtest/gtest.h>

#include <mutex>

#include "Classes/Database/ContentItem.h"
#include "platform/Json.h"
#include "services/QXContentStreamingService.h"
#include "support/LocalServer.h"
#include "velmolists/VelmoListFixture.h"

namespace velmo::testing {
namespace {

struct Streamed {
    std::int64_t id;
    std::int64_t parent;
};

std::string answerWith(const std::vector<Streamed>& items) {
    Array list;
    for (const auto& item : items) {
        const std::string id = std::to_string(item.id);
        list.emplace_back(Dictionary{
            {"id", Value(item.id)},
            {"parent_id", Value(item.parent)},
            {"title", Value("New " + id)},
            {"tags", Value("|topics|topstories|articles|")},
            {"digest", Value("digest-" + id)},
            {"pub_date", Value(1800000000 + item.id)},
            {"excerpt", Value("About " + id)},
            {"source_url", Value("http://127.0.0.1:8780/news/" + id + "-new")},
        });
    }
    return json::write(Value(Dictionary{{"content_items", Value(std::move(list))}}));
}

class VelmoPullSplitTest : public VelmoListTest {
  protected:
    void SetUp() override {
        VelmoListTest::SetUp();
        server_ = std::make_unique<LocalServer>([this](httplib::Server& server) {
            server.Get(R"(/stream/p/.*)",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           std::lock_guard lock(mutex_);
                           paths_.push_back(request.path);
                           response.set_content(body_, "application/json");
                       });
        });
        auto config = std::make_shared<Dictionary>();
        config->set("ServiceURL", Value(server_->url("/stream")));
        QXContentStreamingService::sharedInstance()->setConfig(config);
    }
    void TearDown() override {
        // The streaming operations end with the platform, before the server.
        VelmoListTest::TearDown();
        server_.reset();
    }

    void answer(std::string body) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(mutex_);
        return paths_;
    }

  private:
    std::unique_ptr<LocalServer> server_;
    std::mutex mutex_;
    std::string body_;
    std::vector<std::string> paths_;
};

TEST_F(VelmoPullSplitTest, BarStoriesGoToTheBarAndTheRestBelowTheWeatherRow) {
    auto main = makeDataSource("TagFilter");
    main->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));
    auto bar = makeDataSource("HorizontalNavBarTagFilter");
    bar->setAdsEnabled(false);
    bar->filterByTags(kBarTags, nullptr, std::string("id desc"));
    main->setAdditionalDataSourceToUpdateOnPull(bar);
    ASSERT_EQ(
        shapeOf(main->getAllContentItems()),
        (std::vector<std::string>{"weather", "1006", "1004", "1003", "1005", "1002", "1001"}));

    std::vector<const void*> updated;
    std::optional<WovenArticleStreamingDataSource::StreamingResult> finished;
    auto& center = notifications();
    platform::ObserverRegistration updates(
        center,
        center.addObserver(kDataSourceUpdatedNotif, nullptr,
                           [&](const platform::Notification& n) { updated.push_back(n.object); }));
    platform::ObserverRegistration pulls(
        center, center.addObserver(kQXPullToRefreshFinishedNotification,
                                   static_cast<const DataSource*>(main.get()),
                                   [&](const platform::Notification& n) {
                                       finished = WovenArticleStreamingDataSource::resultOf(n);
                                   }));

    // New stories of feeds A (100), the bar (200) and C (102).
    answer(answerWith({{4003, 102}, {4002, 200}, {4001, 100}}));
    const std::int32_t requestId = main->fetchNewerContent();
    ASSERT_NE(requestId, 0);
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    runUntilIdle();

    // The main list's feeds since their newest story, then the bar's.
    ASSERT_EQ(
        paths(),
        (std::vector<std::string>{"/stream/p/102,101,100,200/m/0,0,0,0/s/1006,1004,1003,2002"}));

    // The bar merged its story and said so, once; the main list is untouched
    // until it merges its own part.
    EXPECT_EQ(idsOf(bar->getAllContentItems()), (std::vector<std::int64_t>{4002, 2002, 2001}));
    EXPECT_EQ(updated, (std::vector<const void*>{static_cast<const DataSource*>(bar.get())}));
    EXPECT_EQ(main->getAllContentItems()->size(), 7u);

    EXPECT_EQ(finished->requestId, requestId);
    ASSERT_TRUE(finished->contentItems);
    EXPECT_EQ(idsOf(std::make_shared<const ContentItemList>(*finished->contentItems)),
              (std::vector<std::int64_t>{4003, 4001}));

    const std::set<std::size_t> inserted = main->mergePullToRefreshItems(*finished->contentItems);
    EXPECT_EQ(inserted, (std::set<std::size_t>{1, 2}));
    EXPECT_EQ(shapeOf(main->getAllContentItems()),
              (std::vector<std::string>{"weather", "4003", "4001", "1006", "1004", "1003", "1005",
                                        "1002", "1001"}));
}

TEST_F(VelmoPullSplitTest, WithoutTheBarTheWholeAnswerIsCollated) {
    auto main = makeDataSource(std::nullopt);
    main->filterByTags(kTopStoriesTags, nullptr, std::string("id desc"));

    std::optional<WovenArticleStreamingDataSource::StreamingResult> finished;
    auto& center = notifications();
    platform::ObserverRegistration pulls(
        center, center.addObserver(kQXPullToRefreshFinishedNotification,
                                   static_cast<const DataSource*>(main.get()),
                                   [&](const platform::Notification& n) {
                                       finished = WovenArticleStreamingDataSource::resultOf(n);
                                   }));
    // Feed A's stories first in the answer; the list's order is C, B, A.
    // A story of a feed the list does not show is left out, not the answer.
    answer(answerWith({{4011, 100}, {4012, 100}, {4015, 300}, {4013, 102}, {4014, 101}}));
    ASSERT_NE(main->fetchNewerContent(), 0);
    ASSERT_TRUE(runUntil([&] { return finished.has_value(); }));
    ASSERT_EQ(paths(),
              (std::vector<std::string>{"/stream/p/102,101,100/m/0,0,0/s/1006,1004,1003"}));
    ASSERT_TRUE(finished->contentItems);
    EXPECT_EQ(idsOf(std::make_shared<const ContentItemList>(*finished->contentItems)),
              (std::vector<std::int64_t>{4013, 4014, 4011, 4012}));
}

}  // namespace
}  // namespace velmo::testing
