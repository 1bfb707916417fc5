// Opening a story on the 100,000-item database: the story screen made for
// the first row of the main list (with the list's digests to page
// through), its page address, and the page's first request answered
// (DataCommand.getItemByDigest through the bridge), on the headless platform.
// The pieces are also measured alone.
//
// The configuration database comes from velmo-make-db (--items 100000
// --seed 1), built in this build directory or in build/; it is imported
// into a content database with WritableDatabaseManager.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes/Database/ContentItem.h"
#include "Classes/Database/WritableDatabaseManager.h"
#include "bridge/QXBManager.h"
#include "lists/WovenArticleDataSource.h"
#include "platform/headless/HeadlessPlatform.h"
#include "qxkernel/Database/QXDatabaseManager.h"
#include "qxkernel/Utility/QXConfigManager.h"
#include "support/BenchPrograms.h"
#include "support/TempDir.h"
#include "viewer/VelmoMarrowcapViewer.h"

namespace {

using namespace velmo;

constexpr int kItems = 100000;

struct Setup {
    testing::TempDir dir{"velmo-bench-viewer"};
    std::unique_ptr<platform::HeadlessPlatform> platform;
    std::shared_ptr<WritableDatabaseManager> content;
    std::shared_ptr<WovenArticleDataSource> mainList;
    std::shared_ptr<ContentItem> story;
    std::vector<std::string> swipeList;

    Setup() {
        platform = testing::benchPlatform(dir.file("data"));
        content = testing::generatedContentDatabase(dir.path(), kItems);
        // The shipped package, never updated here.
        QXConfigManager::configureWithDictionary(Dictionary{
            {"MarrowcapHtmlPackage", Value(Dictionary{{"PackageName", Value("marrowcap")},
                                                      {"StartPage", Value("index.html")}})},
        });

        // The main list: top stories, one row per title, newest first.
        mainList = DataSource::create<WovenArticleDataSource>(content, nullptr);
        mainList->filterByTags({"topics", "topstories", "articles"}, nullptr,
                               std::string("id desc"), std::string("title"), 0);
        swipeList = mainList->generateMWSwipeList();
        story = mainList->contentItemForIndex(0);
        if (!story || !story->digest())
            throw std::runtime_error("the main list has no story");
    }

    std::shared_ptr<VelmoMarrowcapViewer> openedViewer() {
        auto viewer = std::make_shared<VelmoMarrowcapViewer>();
        viewer->setDataSource(mainList);
        viewer->setSwipeList(swipeList);
        viewer->loadViewIfNeeded();
        viewer->loadFromContentItem(story);
        return viewer;
    }

    void drain() { platform->loop().runUntilIdle(); }
};

Setup& setup() {
    static Setup instance;
    return instance;
}

std::string itemRequest(const Setup& s) {
    return "zz://DataCommand.getItemByDigest?requestId=1&digest=" + *s.story->digest();
}

// What a tapped row costs up to the page's first answer.
void BM_OpenStoryToItemAnswer(benchmark::State& state) {
    Setup& s = setup();
    const std::string request = itemRequest(s);
    std::size_t answer = 0;
    for (auto _ : state) {
        auto viewer = s.openedViewer();
        auto view =
            std::dynamic_pointer_cast<platform::HeadlessWebView>(viewer->getEmbeddedWebView());
        view->navigate(request, platform::NavigationType::Other);
        answer =
            view->scripts().size() > 1 ? view->scripts()[view->scripts().size() - 2].size() : 0;
        s.drain();
    }
    state.counters["answer_bytes"] = static_cast<double>(answer);
    state.counters["list_digests"] = static_cast<double>(s.swipeList.size());
}

void BM_ViewerCreation(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        auto viewer = std::make_shared<VelmoMarrowcapViewer>();
        viewer->setDataSource(s.mainList);
        viewer->loadViewIfNeeded();
        benchmark::DoNotOptimize(viewer);
        s.drain();
    }
}

void BM_PageAddress(benchmark::State& state) {
    Setup& s = setup();
    auto viewer = s.openedViewer();
    std::size_t length = 0;
    for (auto _ : state) {
        auto url = viewer->urlFromParameters(viewer->navigateToParameters());
        length = url ? url->size() : 0;
        benchmark::DoNotOptimize(url);
    }
    state.counters["url_bytes"] = static_cast<double>(length);
    s.drain();
}

void BM_ItemAnswer(benchmark::State& state) {
    Setup& s = setup();
    auto viewer = s.openedViewer();
    auto view = std::dynamic_pointer_cast<platform::HeadlessWebView>(viewer->getEmbeddedWebView());
    const std::string request = itemRequest(s);
    for (auto _ : state) {
        QXBManager::webView(*view, request, platform::NavigationType::Other, viewer);
        s.drain();
        view->clearRecords();
    }
}

// The same with indexes on content_items(digest) and (parent_fk), which
// the content database does not have: without them both lookups by digest
// (the screen's and the page's) and the story's children (for its
// dictionary form) scan the table. Runs last, since the indexes stay.
void BM_OpenStoryToItemAnswerWithIndexes(benchmark::State& state) {
    Setup& s = setup();
    if (!s.content->executeUpdate(
            "CREATE INDEX IF NOT EXISTS bench_content_items_digest ON content_items(digest)") ||
        !s.content->executeUpdate(
            "CREATE INDEX IF NOT EXISTS bench_content_items_parent ON content_items(parent_fk)")) {
        state.SkipWithError("the indexes could not be made");
        return;
    }
    const std::string request = itemRequest(s);
    for (auto _ : state) {
        auto viewer = s.openedViewer();
        auto view =
            std::dynamic_pointer_cast<platform::HeadlessWebView>(viewer->getEmbeddedWebView());
        view->navigate(request, platform::NavigationType::Other);
        s.drain();
    }
}

}  // namespace

BENCHMARK(BM_OpenStoryToItemAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerCreation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageAddress)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenStoryToItemAnswerWithIndexes)->Unit(benchmark::kMicrosecond);
